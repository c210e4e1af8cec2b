# Previews of one asset. draw2png builds a drawing up segment by segment at
# its scene's pace, ends on the finished drawing, and each frame of the
# demo's drawing scenes (where no caption covers it) is one of its frames.
# cgm2png --scene shows a picture in the place of a scene's own: with the
# scene's own picture that is zoot-capture's frame at that moment, and
# another picture shows in the scene's placement instead.
. "$(dirname "$0")/lib.bash"
DRAW2PNG="$ZOOT_BUILD/tools/draw2png/draw2png"
CGM2PNG="$ZOOT_BUILD/tools/cgm2png/cgm2png"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
PNG="python3 $ZOOT_SRC/tests/e2e/png_info.py"
# Three segments: two, then one after strokes of one and no point.
TINY="$WORK/tiny.txt"
printf '3 40 248 80 248 80 328\n1 500 500\n0\n2 -3 209 7 210\n-1\n' >"$TINY"

# The build-up's frames: how many, whether frame 1 adds to frame 0 (more
# steps than segments repeat frames), whether the last is the finished
# drawing (--seconds cuts it short).
# options|frames|grows|finished
while IFS='|' read -r opts count grows finished; do
  rm -rf "$WORK/up"
  # shellcheck disable=SC2086
  "$DRAW2PNG" $opts --frames "$WORK/up" "$TINY" "$WORK/done.png" || fail "draw2png $opts"
  n=$(find "$WORK/up" -name 'frame-*.png' | wc -l)
  [ "$n" -eq "$count" ] || fail "draw2png $opts: $n frames, expected $count"
  last=$(printf '%s/up/frame-%06d.png' "$WORK" $((n - 1)))
  if cmp -s "$last" "$WORK/done.png"; then is=y; else is=n; fi
  [ "$is" = "$finished" ] || fail "draw2png $opts: the last frame is the finished drawing: $is"
  if cmp -s "$WORK/up/frame-000000.png" "$WORK/up/frame-000001.png"; then is=n; else is=y; fi
  [ "$is" = "$grows" ] || fail "draw2png $opts: frame 1 adds to frame 0: $is"
done <<'CASES'
--fps 200|3|y|y
--scene greetings --fps 200|5|n|y
--fps 60|2|y|y
--steps 2|2|y|y
--steps 9|9|n|y
--seconds 0.005 --fps 200|2|y|n
CASES

# --info checks a drawing against its scene's rules: the demo's own keep them,
# the tiny one is named for its segments, and not made to fail.
"$DRAW2PNG" --info --scene greetings "$ZOOT_SRC/data/stomper.txt" "$WORK/s.png" >"$WORK/info" 2>"$WORK/err" \
  && grep -qx "scene rules kept" "$WORK/info" && [ ! -s "$WORK/err" ] || fail "stomper.txt: $(cat "$WORK/err")"
"$DRAW2PNG" --info "$TINY" "$WORK/t.png" >"$WORK/info" 2>"$WORK/err" && grep -qx "scene rules broken" "$WORK/info" \
  && grep -q "^draw2png: warning: .*tiny.txt: rule 'segments': 3 segments, .*docs/content.md#asset-rules" "$WORK/err" \
  || fail "tiny.txt's broken rules: $(cat "$WORK/err")"

# The drawing scene at position 401 and the greetings at 1101 show their
# drawing without a caption or a name: the frame is one of draw2png's, some
# way into the build-up. One frame every 5 ms catches every segment count.
(cd "$ZOOT_SRC" && timeout -k 5 300 "$CAPTURE" -q --frame @401:"$WORK/d401.png" --frame @1101:"$WORK/d1101.png" \
  --frame 2:"$WORK/t2.png" --frame @1604:"$WORK/d1604.png" --frame @2250:"$WORK/d2250.png" --frame @2350:"$WORK/d2350.png") 2>"$WORK/err" ||
  fail "zoot-capture: $(cat "$WORK/err")"
"$DRAW2PNG" --fps 200 --seconds 0.5 --frames "$WORK/afro" "$ZOOT_SRC/data/afrogirl.txt" "$WORK/a.png" || fail "afrogirl"
"$DRAW2PNG" --scene greetings --fps 200 --seconds 0.9 --frames "$WORK/stomp" "$ZOOT_SRC/data/stomper.txt" \
  "$WORK/s.png" || fail "stomper"
python3 - "$ZOOT_SRC/tests/e2e" "$WORK" <<'PY' || fail "a drawing scene's frame is none of draw2png's"
import glob, sys
sys.path.insert(0, sys.argv[1])
import png_info
work = sys.argv[2]
for demo, frames in (('d401.png', 'afro'), ('d1101.png', 'stomp')):
    area = png_info.read(f'{work}/{demo}')[2][20:220]
    found = [f for f in sorted(glob.glob(f'{work}/{frames}/frame-*.png')) if png_info.read(f)[2] == area]
    assert found and not found[0].endswith(('0000.png', '0001.png')), f'{demo}: {found[:1]}'
PY

# The scene's own picture: zoot-capture's frame, rows 20-219. The dancer
# shows pose A (strutter) at rows 4-7 of every 8, pose B at the others.
# scene|when|zoot-capture's frame|picture
while IFS='|' read -r scene when frame pic; do
  (cd "$ZOOT_SRC" && "$CGM2PNG" --scene "$scene" --at "$when" "data/$pic" "$WORK/own.png") 2>"$WORK/err" ||
    fail "cgm2png --scene $scene --at $when: $(cat "$WORK/err")"
  python3 - "$ZOOT_SRC/tests/e2e" "$WORK/own.png" "$WORK/$frame" <<'PY' || fail "--scene $scene --at $when is not zoot-capture's frame"
import sys
sys.path.insert(0, sys.argv[1])
import png_info
own, shot = png_info.read(sys.argv[2]), png_info.read(sys.argv[3])
assert own[:2] == (320, 200) and own[2] == shot[2][20:220]
PY
done <<'CASES'
opening|2|t2.png|ankels.cgm
dancer|@1604|d1604.png|strutter.cgm
closing|@2350|d2350.png|bottles.cgm
CASES

# Another picture (a red square) in the scene's place and colours: red at
# the placement's centre, where the demo's own frame has none. The credits'
# second half (after 2200) draws its second picture, replaced too.
printf 'BEGMF "t";\ncolrtable 1 255 0 0;\nfillcolr 1;\nrect (0,0) (100,100);\nENDMF;\n' >"$WORK/red.cgm"
# scene|when|zoot-capture's frame|centre x|centre y
while IFS='|' read -r scene when frame x y; do
  (cd "$ZOOT_SRC" && "$CGM2PNG" --scene "$scene" --at "$when" "$WORK/red.cgm" "$WORK/red.png") 2>"$WORK/err" ||
    fail "cgm2png --scene $scene --at $when red.cgm: $(cat "$WORK/err")"
  [ "$($PNG "$WORK/red.png" "$x,$y")" = "248,0,0" ] && [ "$($PNG "$WORK/$frame" "$x,$((y + 20))")" != "248,0,0" ] ||
    fail "--scene $scene --at $when: $x,$y is $($PNG "$WORK/red.png" "$x,$y")"
done <<'CASES'
closing|@2350|d2350.png|150|70
credits|@2250|d2250.png|100|100
CASES

# One picture of two: --picture N replaces only the dancer's Nth pose and
# takes the first frame from --at on that shows it (pose A, strutter, at rows
# 4-7 of every 8, pose B at the others).
for n in 1 2; do
  (cd "$ZOOT_SRC" && "$CGM2PNG" --scene dancer --picture $n --at @1604 --info "$WORK/red.cgm" "$WORK/pose$n.png") \
    >"$WORK/info" 2>"$WORK/err" || fail "cgm2png --scene dancer --picture $n: $(cat "$WORK/err")"
  row=$(awk '$1 == "music" {print $3 % 100}' "$WORK/info")
  [ $(((row / 4) % 2)) -eq $((2 - n)) ] || fail "--picture $n: taken at row $row, where the scene shows the other pose"
done
cmp -s "$WORK/pose1.png" "$WORK/pose2.png" && fail "--picture 1 and 2 give the same frame"
# A picture that breaks a rule of its scene is named with the rule and shown.
printf 'BEGMF "t";\ncolrtable 1 255 0 0;\nfillcolr 1;\nrect (0,0) (100,100);\nrect (0,0) (1000,10);\nENDMF;\n' \
  >"$WORK/thin.cgm"
(cd "$ZOOT_SRC" && "$CGM2PNG" --scene fish-stars "$WORK/thin.cgm" "$WORK/thin.png") 2>"$WORK/err" ||
  fail "a picture that breaks a rule is still shown: $(cat "$WORK/err")"
grep -q "warning: .*thin.cgm: rule 'coverage': .*docs/content.md#asset-rules" "$WORK/err" ||
  fail "the broken coverage rule is not named: $(cat "$WORK/err")"

# Refusals: a scene without a picture, a moment after the scene, a placement
# the scene makes itself, a position outside the scene, no data/ to run in.
# folder|options|status|message
while IFS='|' read -r dir opts status msg; do
  rc=0
  # shellcheck disable=SC2086
  (cd "$dir" && "$CGM2PNG" $opts "$WORK/red.cgm" "$WORK/x.png") 2>"$WORK/err" || rc=$?
  [ "$rc" -eq "$status" ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qF -- "$msg" "$WORK/err" ||
    fail "cgm2png $opts in $dir: status $rc, $(cat "$WORK/err")"
done <<CASES
$ZOOT_SRC|--scene title|2|--scene: bad value 'title' (a scene that draws a picture: opening, fish-stars, dancer, fish-rings, credits, closing)
$ZOOT_SRC|--scene opening --at 100|1|the scene has ended by then
$ZOOT_SRC|--scene opening --at @700|1|not in the scene
$ZOOT_SRC|--scene closing --skale 40|2|takes no --px
$ZOOT_SRC|--at 3|2|--at needs --scene
$ZOOT_SRC|--scene closing --picture 2|2|needs --scene with two pictures
$WORK|--scene opening|1|from the folder that holds data/
CASES
echo "ok: drawing build-ups and pictures framed by their scenes"
