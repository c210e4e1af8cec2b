# The asset recipe regenerates every picture, drawing, the font and the soundtrack of data/
# byte for byte (skipped, status 77, only when the npm registry cannot be
# reached and the package is not cached).
. "$(dirname "$0")/lib.bash"
files="ankels.cgm fiske1.cgm fiske2.cgm strutter.cgm strutterblk.cgm bottles.cgm stompi.cgm slappy.cgm
       stara.cgm stara2.cgm afrogirl.txt stomper.txt fontti.raw bigtune.mod"
tools=
[ -x "$ZOOT_BUILD/tools/svg2cgm/svg2cgm" ] && [ -x "$ZOOT_BUILD/tools/ttf2font/ttf2font" ] \
  && [ -x "$ZOOT_BUILD/tools/songc/songc" ] && tools=$ZOOT_BUILD
rc=0
ZOOT_TOOLS_DIR=$tools timeout -k 5 800 bash "$ZOOT_SRC/scripts/make-assets" "$WORK/data" || rc=$?
[ "$rc" -eq 77 ] && { echo "skipped: the npm registry cannot be reached (see above)"; exit 77; }
[ "$rc" -eq 0 ] || fail "make-assets exited with status $rc"
differ=
for f in $files; do
  cmp "$ZOOT_SRC/data/$f" "$WORK/data/$f" || differ="$differ data/$f"
done
[ -z "$differ" ] || fail "what the recipe makes differs from:$differ. Own assets: put their sources in art/ and" \
  "their commands in scripts/make-assets, the recipe, then run it (docs/content.md, \"Make it your own\")"
echo "ok: make-assets rebuilt all $(echo $files | wc -w) files byte for byte"
