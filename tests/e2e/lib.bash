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

# The music's timing as the scene table exports it for the checks that
# measure the demo's sound (`zoot-capture --scene-table json`, the capture
# tool given): sets RATE (samples a second), TICK (samples a player tick) and
# BUFFER (samples an audio buffer).
music_timing() { # zoot-capture
  local timing
  timing=$("$1" --scene-table json | python3 -c 'import json, sys
t = json.load(sys.stdin)
print(t["rate"], t["tick"], t["buffer"])') || fail "$1 --scene-table json: no music timing"
  read -r RATE TICK BUFFER <<<"$timing"
}

# Runs the demo headless (dummy video, disk audio written flat out) from the
# source tree; output in $WORK/stdout, $WORK/stderr, $WORK/audio.raw; sets rc.
run_headless() {
  rc=0
  (cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" \
     SDL_DISKAUDIODELAY=0 timeout -k 5 "${1:-300}" "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
}

# Skips the calling check (exit status 77) with one line when the module MOD
# was not built by songc from data/bigtune.score (its title is not the
# score's): NEEDS says what the check needs.
skip_unless_songc_module() { # MOD NEEDS
  local score_title mod_title
  score_title=$(sed -n '/^title[ \t]/{s/^title[ \t]*//;s/[ \t\r]*$//;p;q}' "$ZOOT_SRC/data/bigtune.score")
  mod_title=$(head -c 20 "$1" | tr '\0' '\n' | sed -n '1{s/[^[:print:]]//g;p}')
  if [ "$mod_title" != "$score_title" ]; then
    echo "skipped: data/bigtune.mod was not built by songc from data/bigtune.score (its title is \"$mod_title\"," \
      "the score's \"$score_title\"): $2"
    exit 77
  fi
}

# Starts an X server (Xvfb) with one screen of SCREEN (640x480x24), stopped
# with the script, and points DISPLAY at it. Without -noreset SDL fails to
# open the display now and then.
start_xvfb() { # SCREEN
  Xvfb -displayfd 3 -screen 0 "$1" -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  xvfb_pid=$!
  stop_xvfb() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  cleanup_fns+=(stop_xvfb)
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
  export DISPLAY=":$(head -n 1 "$WORK/display")"
}
