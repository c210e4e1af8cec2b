# The demo as a viewer hears and sees it, measured on a render by the demo's
# own player and mixer (mod2wav) and on frames of the offline capture:
# - clicks: fewer than 100 click blocks in the whole song (detector in
#   tests/content/viewer_checks.py);
# - the ending: the music has faded out when position 25 starts (RMS of the
#   last 0.5 s below -35 dBFS);
# - the dancer: her colours stand apart from the star colours and the white
#   background (the dancer scene's rule in the scene table: a CIELAB
#   difference of 20 or more);
# - the opening: every frame shows at least four colours, none over 70 %;
# - the captions: each text of the scene table shows on its caption frame
#   (zoot-capture --captions).
. "$(dirname "$0")/lib.bash"
CHECKS="$ZOOT_SRC/tests/content/viewer_checks.py"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
SONGC="$ZOOT_BUILD/tools/songc/songc"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
for t in "$MOD2WAV" "$SONGC" "$CAPTURE"; do [ -x "$t" ] || fail "$t not built (ZOOT_TOOLS=ON)"; done
command -v convert >/dev/null || fail "ImageMagick missing: run 'bash scripts/setup all'"

timeout -k 5 120 "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" "$WORK/song.wav" >/dev/null 2>&1 || fail "mod2wav failed"
python3 "$CHECKS" --check clicks "$WORK/song.wav" 100 || fail "too many clicks"

timeout -k 5 120 "$SONGC" --quiet --timeline "$ZOOT_SRC/data/bigtune.score" "$WORK/check.mod" >"$WORK/timeline"
end=$(awk '$1 == "position" && $2 == 25 {print $4}' "$WORK/timeline")
[ -n "$end" ] || fail "the song has no position 25"
python3 "$CHECKS" --check ending "$WORK/song.wav" "$end" || fail "the music still sounds when the demo ends"

# The scene table with its rules, as the engine holds it.
"$CAPTURE" --scene-table json >"$WORK/scenes.json" || fail "zoot-capture --scene-table json failed"
python3 "$CHECKS" --check dancer "$ZOOT_SRC/data" "$WORK/scenes.json" \
  || fail "dancer colours too close to the stars or the background"

# The opening (music positions 0-199) at 10 frames a second; the sound runs up
# to two 2048-sample buffers ahead of the picture, so the title can start up to
# 0.1 s before position 2's time.
opening=$(awk '$1 == "position" && $2 == 2 {print $4 - 0.1}' "$WORK/timeline")
mkdir "$WORK/frames"
(cd "$ZOOT_SRC" && timeout -k 5 300 "$CAPTURE" -q --fps 10 --duration "$opening" --frames "$WORK/frames") \
  || fail "zoot-capture failed"
convert "$WORK"/frames/frame-*.png -depth 8 "rgb:$WORK/frames.raw"
python3 "$CHECKS" --check frames "$WORK/frames.raw" 10 0 1 "$ZOOT_SRC/data/fontti.raw" "$WORK/scenes.json" \
  "$opening" || fail "opening frames with too few colours"

# One frame per caption, each with its text written in full.
(cd "$ZOOT_SRC" && timeout -k 5 300 "$CAPTURE" -q --captions "$WORK/captions") || fail "zoot-capture --captions failed"
python3 "$CHECKS" --check captions "$WORK/captions" "$ZOOT_SRC/data/fontti.raw" "$WORK/scenes.json" \
  || fail "a caption frame does not show its text"
echo "ok: viewer checks"
