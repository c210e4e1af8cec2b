# The music start: a missing, unreadable, oversized or rejected module ends
# the start-up with one line on stderr naming the file and the reason and
# status 1. (Without an audio device: headless_silent.sh.)
. "$(dirname "$0")/lib.bash"
mkdir -p "$WORK/run"
cp -r "$ZOOT_SRC/data" "$WORK/run/data"
MOD="$WORK/run/data/bigtune.mod"

# Runs the demo in $WORK/run with a broken module; expects status 1 and one
# stderr line naming the module and matching $1.
expect_refusal() {
  local rc=0
  (cd "$WORK/run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 60 "$ZOOT_BIN" \
     >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
  [ "$rc" -eq 1 ] || { cat "$WORK/stderr"; fail "$2: exit status $rc, expected 1"; }
  [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "$2: expected one line on stderr"; }
  grep -q "data/bigtune.mod: .*$1" "$WORK/stderr" || { cat "$WORK/stderr"; fail "$2: message does not name file and reason"; }
  grep -q "^Music init\.\.\. failed\.$" "$WORK/stdout" || { cat "$WORK/stdout"; fail "$2: progress line"; }
}

rm "$MOD"
expect_refusal "cannot open: No such file or directory" "missing module"

mkdir "$MOD"
expect_refusal "cannot read" "module is a directory"
rmdir "$MOD"

head -c 3000 /dev/zero >"$MOD"
expect_refusal "not a playable module: pt_takemod error: unknown module type!" "no signature"

# Modules too short to hold the header: refused, and (under the sanitizers)
# with no leak report after the line, from the demo and from mod2wav alike.
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
: >"$WORK/empty.mod"
head -c 1083 "$ZOOT_SRC/data/bigtune.mod" >"$WORK/cut.mod"
for short in empty cut; do
  cp "$WORK/$short.mod" "$MOD"
  expect_refusal "not a playable module: pt_takemod error: module too short!" "$short module"
  if [ -x "$MOD2WAV" ]; then
    rc=0
    "$MOD2WAV" "$WORK/$short.mod" "$WORK/out.wav" >/dev/null 2>"$WORK/stderr" || rc=$?
    [ "$rc" -eq 1 ] && [ "$(wc -l <"$WORK/stderr")" -eq 1 ] \
      || { cat "$WORK/stderr"; fail "mod2wav, $short module: status $rc, expected 1 and one line"; }
  fi
done

truncate -s 17M "$MOD"
expect_refusal "file too large" "oversized file"

echo "ok: music start errors"
