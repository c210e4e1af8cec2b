# The SVG converters on art nobody here made: Debian's Tango icons, drawn with
# gradients, opacity, filters and the odd text. face-smile keeps its yellow
# face (a radial gradient), every emote converts with both tools and exit
# status 0, and what is left out is named in warning lines only.
. "$(dirname "$0")/lib.bash"
ICONS=/usr/share/icons/Tango/scalable
SVG2CGM="$ZOOT_BUILD/tools/svg2cgm/svg2cgm"
SVG2DRAW="$ZOOT_BUILD/tools/svg2draw/svg2draw"
CGM2PNG="$ZOOT_BUILD/tools/cgm2png/cgm2png"
[ -d "$ICONS" ] || fail "$ICONS is missing (Debian package tango-icon-theme)"

"$SVG2CGM" "$ICONS/emotes/face-smile.svg" -o "$WORK/smile.cgm" 2>"$WORK/err" || fail "face-smile: $(cat "$WORK/err")"
"$CGM2PNG" "$WORK/smile.cgm" "$WORK/smile.png" || fail "face-smile does not render"
yellow=$(python3 - "$ZOOT_SRC/tests/e2e" "$WORK/smile.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_info import read
w, h, rows = read(sys.argv[2])
print(sum(1 for row in rows for x in range(w)
          if row[3 * x] > 200 and row[3 * x + 1] > 180 and row[3 * x + 2] < 170))
PY
)
[ "$yellow" -ge 10000 ] || fail "face-smile: only $yellow yellow pixels"

n=0
for svg in "$ICONS"/emotes/*.svg; do
  name=$(basename "$svg" .svg)
  "$SVG2CGM" "$svg" -o "$WORK/$name.cgm" 2>"$WORK/err" || fail "svg2cgm $name: $(cat "$WORK/err")"
  "$SVG2DRAW" "$svg" -o "$WORK/$name.txt" 2>>"$WORK/err" || fail "svg2draw $name: $(cat "$WORK/err")"
  ! grep -v ': line [0-9]*: warning: ' "$WORK/err" || fail "$name: stderr has more than warnings"
  "$CGM2PNG" --quiet "$WORK/$name.cgm" "$WORK/$name.png" || fail "$name: the picture does not load"
  n=$((n + 1))
done
[ "$n" -ge 10 ] || fail "only $n emotes found"
echo "ok: svg2cgm and svg2draw convert $n Tango emotes; face-smile is yellow ($yellow pixels)"
