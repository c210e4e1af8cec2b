# The music start: a missing, unreadable, oversized or rejected module ends
# the start-up with one line on stderr naming the file and the reason and
# status 1; a module too short to reach the end position plays on, with one
# warning on stderr and the usual console. (Without an audio device:
# headless_silent.sh.)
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

# 17 positions of one-tick rows, round and round many times in a few
# seconds of disk audio: the demo never ends by itself, and says so once.
python3 - "$MOD" <<'PY'
import struct, sys
m = bytearray(20)
m += bytes(22) + struct.pack('>HBBHH', 16, 0, 64, 0, 16)  # sample 1: 32 bytes, looped
m += (bytes(22) + struct.pack('>HBBHH', 0, 0, 0, 0, 1)) * 30
m += bytes([17, 0]) + bytes(128) + b'M.K.'
a = bytearray(64 * 16)
a[0:4] = bytes([0x10, 0xAC, 0x0F, 0x01])  # row 0: sample 1 at period 428, speed 1
a[3 * 16 + 2:3 * 16 + 4] = bytes([0x0D, 0x00])  # row 3: break to the next position
open(sys.argv[1], 'wb').write(m + a + bytes([0, 60] * 16))
PY
rc=0
(cd "$WORK/run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0 \
   timeout -s TERM -k 5 6 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 124 ] || { cat "$WORK/stderr"; fail "short module: exit status $rc, expected to play on until stopped"; }
diff <(expected_stdout) "$WORK/stdout" || fail "short module: console output differs"
[ "$(cat "$WORK/stderr")" = "zoot: warning: data/bigtune.mod: the module has 17 positions; the demo ends at song position 25, which it never reaches" ] \
  || { cat "$WORK/stderr"; fail "short module: expected the one warning line"; }

echo "ok: music start errors"
