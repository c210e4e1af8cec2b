# Shared helpers for the end-to-end scripts (sourced, not a test itself).
set -euo pipefail
: "${ZOOT_SRC:?}" "${ZOOT_BUILD:?}"
ZOOT_BIN="$ZOOT_BUILD/zoot"
WORK=$(mktemp -d)
cleanup_fns=()
cleanup() { for f in "${cleanup_fns[@]}"; do $f || true; done; rm -rf "$WORK"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The demo's exact console output.
expected_stdout() { printf '\n Zoot Ramble\nVideo init... done.\nMusic init... done.\n'; }

# Runs the demo headless (dummy video, disk audio written flat out) from the
# source tree; output in $WORK/stdout, $WORK/stderr, $WORK/audio.raw; sets rc.
run_headless() {
  rc=0
  (cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" \
     SDL_DISKAUDIODELAY=0 timeout -k 5 "${1:-300}" "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
}
