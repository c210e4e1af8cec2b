# The demo's end at song position 25 in the offline tools. zoot-capture ends
# with the first frame at or after the moment its sound reaches position 25,
# at any frame rate, also when that position lasts one tick and lies wholly
# between two frames; a module of fewer than 26 positions, which would never
# end the demo, gets the same one-line reason from zoot-capture, mod2wav and
# modtrace, and the capture stops at once unless --duration bounds it.
. "$(dirname "$0")/lib.bash"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
MODTRACE="$ZOOT_BUILD/tools/modtrace/modtrace"
music_timing "$CAPTURE"

# A module that runs through its 26 positions in 2.1 s: speed 1 (one tick a
# row), positions 0-24 break to the next position after 4 rows, and position
# 25 jumps back to 0 on its second row: it lasts one tick (21 ms).
# short.mod is the same with 17 positions.
mkdir -p "$WORK/run" "$WORK/short"
cp -r "$ZOOT_SRC/data" "$WORK/run/data"
cp -r "$ZOOT_SRC/data" "$WORK/short/data"
python3 - "$WORK/run/data/bigtune.mod" "$WORK/short/data/bigtune.mod" <<'PY'
import struct, sys
def module(length):
    m = bytearray(20)
    m += bytes(22) + struct.pack('>HBBHH', 16, 0, 64, 0, 16)  # sample 1: 32 bytes, looped
    m += (bytes(22) + struct.pack('>HBBHH', 0, 0, 0, 0, 1)) * 30
    m += bytes([length, 0]) + bytes([0] * 25 + [1] + [0] * 102) + b'M.K.'
    a = bytearray(64 * 16)
    a[0:4] = bytes([0x10, 0xAC, 0x0F, 0x01])  # row 0: sample 1 at period 428, speed 1
    a[3 * 16 + 4 + 2:3 * 16 + 4 + 4] = bytes([0x0D, 0x00])  # row 3: break to the next position
    b = bytearray(64 * 16)
    b[0:4] = bytes([0x00, 0x00, 0x0F, 0x01])
    b[16 + 4 + 2:16 + 4 + 4] = bytes([0x0B, 0x00])  # row 1: jump to position 0
    return m + a + b + bytes([0, 60] * 16)
open(sys.argv[1], 'wb').write(module(26))
open(sys.argv[2], 'wb').write(module(17))
PY

# The first sample of the tick that first plays position 25, from the
# player's own trace of the module in $1/data.
end_sample() {
  "$MODTRACE" "$1/data/bigtune.mod" 20000 >"$WORK/trace"
  local tick
  tick=$(awk '$2 >= 25 { print $1; exit }' "$WORK/trace")
  [ -n "$tick" ] || fail "$1: the module never reaches position 25"
  echo $((tick * TICK))
}
fixture_end=$(end_sample "$WORK/run")
[ "$(awk -v s="$fixture_end" -v t="$TICK" '$1 <= s / t + 5 && $2 >= 25' "$WORK/trace" | wc -l)" -eq 1 ] \
  || fail "position 25 of the test module lasts more than one tick"

# Each capture's last frame i (the WAV lasts i + 1 frames) is the first one
# whose time, i * 1000 / fps ms, reaches the end sample: (ms * RATE / 1000).
# The test module at 1 to 1000 fps, and the demo's own at 1 fps.
check_end() { # folder fps end-sample
  local dir=$1 fps=$2 end=$3 rc=0 frames last
  (cd "$dir" && timeout -k 5 120 "$CAPTURE" -q --fps "$fps" --wav "$WORK/end.wav") 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$WORK/err" >&2; fail "$dir --fps $fps: status $rc"; }
  frames=$(python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(-(-w.getnframes() * $fps // $RATE))" "$WORK/end.wav")
  heard() { echo $(( ($1 * 1000 / fps) * RATE / 1000 )); }
  last=$((frames - 1))
  [ "$(heard "$last")" -ge "$end" ] && [ "$(heard $((last - 1)))" -lt "$end" ] \
    || fail "$dir --fps $fps: $frames frames; position 25 is heard from sample $end (last frame at $(heard "$last"))"
}
for fps in 1 3 60 1000; do
  check_end "$WORK/run" "$fps" "$fixture_end"
done
demo_end=$(end_sample "$ZOOT_SRC")
check_end "$ZOOT_SRC" 1 "$demo_end"
echo "ok: the capture ends with the first frame after position 25 is heard, at 1 to 1000 fps"

# Too short to end the demo: one reason, the same in all three tools.
reason="the module has 17 positions; the demo ends at song position 25, which it never reaches"
rc=0
(cd "$WORK/short" && timeout -k 5 60 "$CAPTURE" -q --wav "$WORK/x.wav") 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] && [ "$(cat "$WORK/err")" = "zoot-capture: data/bigtune.mod: $reason (give --duration to capture it anyway)" ] \
  || fail "capture of a short module: status $rc, $(cat "$WORK/err")"
[ ! -e "$WORK/x.wav" ] || fail "a WAV was written for a module that never ends the demo"
(cd "$WORK/short" && timeout -k 5 60 "$CAPTURE" -q --duration 0.5 --wav "$WORK/x.wav") 2>"$WORK/err" \
  || fail "capture of a short module with --duration: $(cat "$WORK/err")"
[ "$(cat "$WORK/err")" = "zoot-capture: warning: data/bigtune.mod: $reason" ] || fail "capture --duration: $(cat "$WORK/err")"
[ -s "$WORK/x.wav" ] || fail "no WAV with --duration"
timeout -k 5 60 "$MOD2WAV" "$WORK/short/data/bigtune.mod" "$WORK/y.wav" --seconds 0.5 2>"$WORK/err" || fail "mod2wav"
[ "$(grep -c "^mod2wav: warning: $WORK/short/data/bigtune.mod: $reason\$" "$WORK/err")" -eq 1 ] \
  || fail "mod2wav: $(cat "$WORK/err")"
timeout -k 5 60 "$MODTRACE" "$WORK/short/data/bigtune.mod" 10 >/dev/null 2>"$WORK/err" || fail "modtrace"
[ "$(cat "$WORK/err")" = "modtrace: warning: $WORK/short/data/bigtune.mod: $reason" ] || fail "modtrace: $(cat "$WORK/err")"
# A module that reaches position 25 gets no such line.
"$MODTRACE" "$WORK/run/data/bigtune.mod" 10 >/dev/null 2>"$WORK/err" && [ ! -s "$WORK/err" ] \
  || fail "modtrace on a 26-position module: $(cat "$WORK/err")"
echo "ok: a module too short to end the demo is named in zoot-capture, mod2wav and modtrace"
