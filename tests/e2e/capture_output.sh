# zoot-capture's outputs: the same options give the same bytes; the WAV is
# mod2wav's rendering of the module for the captured length; single frames
# by time and by music position pick the frames the clock model says; frames
# are 320x240 with black borders and the 565 colours' low bits zero; the
# contact sheet is written.
. "$(dirname "$0")/lib.bash"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
PNG="python3 $ZOOT_SRC/tests/e2e/png_info.py"

# Position 10 (row 10 at speed 6) comes with tick 60, which starts at sample
# 56280 (60 ticks of the scene table's "tick" samples), heard at 1276.2 ms. A frame shows the position heard at
# its time: the first frame at or after that is frame 77 (1283 ms at 60 fps),
# the frame shown at 1.29 s; frame 76 (1266 ms, shown at 1.27 s) comes before.
capture() { # out-dir
  mkdir -p "$1"
  (cd "$ZOOT_SRC" && timeout -k 5 120 "$CAPTURE" -q --duration 4 --wav "$1/song.wav" --sheet "$1/sheet.png" \
     --frame 0.5:"$1/a.png" --frame @10:"$1/pos10.png" --frame 1.29:"$1/t1.29.png" --frame 1.27:"$1/t1.27.png") \
    2>"$WORK/err" || { cat "$WORK/err" >&2; fail "capture into $1"; }
}
capture "$WORK/one"
capture "$WORK/two"
for f in song.wav sheet.png a.png pos10.png t1.29.png t1.27.png; do
  cmp -s "$WORK/one/$f" "$WORK/two/$f" || fail "$f differs between two runs with the same options"
done
cmp -s "$WORK/one/pos10.png" "$WORK/one/t1.29.png" || fail "@10 is not the frame shown at 1.29 s"
! cmp -s "$WORK/one/pos10.png" "$WORK/one/t1.27.png" || fail "@10 is the frame before (1.27 s)"

# The WAV covers frames / fps seconds and is mod2wav's rendering sample for
# sample (both start with the first buffer after the module is taken).
check_wav() { # fps duration
  (cd "$ZOOT_SRC" && timeout -k 5 120 "$CAPTURE" -q --fps "$1" --duration "$2" --wav "$WORK/c.wav") \
    || fail "capture --fps $1 --duration $2"
  timeout -k 5 120 "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" "$WORK/m.wav" --seconds "$2" 2>/dev/null || fail "mod2wav"
  cmp -s "$WORK/c.wav" "$WORK/m.wav" || fail "--fps $1 --duration $2: the WAV differs from mod2wav --seconds $2"
}
check_wav 60 4
check_wav 24 2.5
check_wav 10 3 # the sound after the last frame's time is rendered on to the end

[ "$($PNG "$WORK/one/a.png")" = "320 240" ] || fail "frame size $($PNG "$WORK/one/a.png")"
[ "$($PNG "$WORK/one/sheet.png")" = "1600 448" ] || fail "contact sheet size $($PNG "$WORK/one/sheet.png")"
python3 - "$ZOOT_SRC/tests/e2e" "$WORK/one/a.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_info import read
w, h, rows = read(sys.argv[2])
for y in list(range(20)) + list(range(220, 240)):
    assert rows[y] == bytes(w * 3), f"border row {y} is not black"
picture = b''.join(rows[20:220])
assert len(set(picture)) > 2, "the picture is one colour"
bad = [i for i, v in enumerate(picture) if v & (3 if i % 3 == 1 else 7)]
assert not bad, f"{len(bad)} components have low bits set (565 expands with zeros)"
PY

# --scale 2 doubles every pixel of the same frame.
(cd "$ZOOT_SRC" && "$CAPTURE" -q --scale 2 --frame 0.5:"$WORK/big.png") || fail "--scale 2"
python3 - "$ZOOT_SRC/tests/e2e" "$WORK/one/a.png" "$WORK/big.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_info import read
w, h, small = read(sys.argv[2])
W, H, big = read(sys.argv[3])
assert (W, H) == (2 * w, 2 * h), f"scaled size {W}x{H}"
for y in range(H):
    row = b''.join(small[y // 2][x * 3:x * 3 + 3] * 2 for x in range(w))
    assert big[y] == row, f"scaled row {y} is not the frame's row {y // 2} doubled"
PY
echo "ok: capture outputs"
