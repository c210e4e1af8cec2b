# zoot-capture's command line: --help, one clear line and status 1 for every
# bad option or unwritable output, a missing asset named with its reason,
# and the video: a clear message without ffmpeg, H.264 with AAC sound of the
# captured length with it.
. "$(dirname "$0")/lib.bash"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"

"$CAPTURE" --help | grep -q '^Usage: zoot-capture \[OPTIONS\] OUTPUT' || fail "--help"

# Runs the capture from $2 (a folder) with the remaining arguments; expects
# status 1 and one stderr line matching $1.
refused() {
  local want=$1 dir=$2 rc=0; shift 2
  (cd "$dir" && timeout -k 5 60 "$CAPTURE" "$@" >/dev/null 2>"$WORK/err") || rc=$?
  [ "$rc" -eq 1 ] || fail "$*: exit status $rc, expected 1"
  [ "$(grep -c . "$WORK/err")" -eq 1 ] && grep -q -e "$want" "$WORK/err" \
    || { cat "$WORK/err" >&2; fail "$*: expected one line matching '$want'"; }
}
while IFS='|' read -r want args; do
  # shellcheck disable=SC2086
  refused "$want" "$ZOOT_SRC" $args
done <<'CASES'
nothing to write|--fps 30
--fps: not a whole number|--fps 0 --wav x.wav
--fps: not a whole number|--fps 2x --wav x.wav
--fps needs a value|--wav x.wav --fps
--duration: not a number|--duration -1 --wav x.wav
--scale: not a whole number|--scale 9 --frames d
--frame: expected WHEN:FILE|--frame 1.5
--frame: not a time|--frame soon:x.png
--frame: not a music position|--frame @x:x.png
--frame 5 s: after the end|--duration 4 --frame 5:x.png
--frame @1600: the capture ended at 0.98 s, music position 7$|-q --duration 1 --frame @1600:x.png
--video: the file name must end in|--video out.avi
unknown option --bogus|--bogus --wav x.wav
--font: /nonexistent.ttf: not a font FreeType can read|--sheet x.png --font /nonexistent.ttf
unknown argument stray|stray --wav x.wav
CASES
refused "nowhere/x.wav: cannot write" "$ZOOT_SRC" -q --duration 0.1 --wav "$WORK/nowhere/x.wav"
# With ffmpeg hidden from the search path, --video is refused before any work.
rc=0
(cd "$ZOOT_SRC" && PATH=/nonexistent "$CAPTURE" --video "$WORK/v.mp4" 2>"$WORK/err") || rc=$?
[ "$rc" -eq 1 ] && grep -q "needs ffmpeg, which is not installed" "$WORK/err" \
  || { cat "$WORK/err" >&2; fail "video without ffmpeg: status $rc"; }

# A missing picture or module: named with the reason, before any output.
mkdir -p "$WORK/run"
cp -r "$ZOOT_SRC/data" "$WORK/run/data"
mv "$WORK/run/data/ankels.cgm" "$WORK/ankels.cgm"
refused "^zoot-capture: data/ankels.cgm: cannot open: No such file or directory$" "$WORK/run" --wav x.wav
mv "$WORK/ankels.cgm" "$WORK/run/data/ankels.cgm"
rm "$WORK/run/data/bigtune.mod"
refused "^zoot-capture: data/bigtune.mod: cannot open: No such file or directory$" "$WORK/run" --wav x.wav
[ ! -e "$WORK/run/x.wav" ] || fail "a WAV was written without a module"

# --captions: a run cut after the opening's captions writes those two (with
# their texts in the names) and names every caption it did not reach.
rc=0
(cd "$ZOOT_SRC" && timeout -k 5 60 "$CAPTURE" -q --fps 10 --duration 14 --captions "$WORK/cap") 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] || fail "--captions cut short: exit status $rc, expected 1"
[ "$(cd "$WORK/cap" && echo *)" = "01-opening-lumbox_crew.png 01-opening-on_the_floor.png" ] \
  || fail "--captions cut short wrote: $(ls "$WORK/cap")"
grep -q '^zoot-capture: --captions: "zoot ramble" (title rings) was not written in full before the capture ended' \
  "$WORK/err" || { cat "$WORK/err" >&2; fail "--captions: the missing title not named"; }
touch "$WORK/capfile"
refused "capfile: not a folder" "$ZOOT_SRC" --captions "$WORK/capfile"
"$CAPTURE" --scene-table md >"$WORK/table.md" && grep -q '^| 7 dancer | 1500-1799 |' "$WORK/table.md" \
  || fail "--scene-table md"
refused "--scene-table: expected md or json" "$ZOOT_SRC" --scene-table html

if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
  for v in v w; do
    (cd "$ZOOT_SRC" && timeout -k 5 120 "$CAPTURE" -q --duration 1 --video "$WORK/$v.mp4") || fail "--video"
  done
  cmp -s "$WORK/v.mp4" "$WORK/w.mp4" || fail "two videos with the same options differ"
  probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of csv=p=0 "$WORK/v.mp4"; }
  [ "$(probe v codec_name,width,height,nb_frames)" = "h264,320,240,60" ] || fail "video: $(probe v codec_name,width,height,nb_frames)"
  [ "$(probe a codec_name,sample_rate,channels)" = "aac,44100,1" ] || fail "sound: $(probe a codec_name,sample_rate,channels)"
  # A failure during the run leaves neither ffmpeg's temporary files nor ffmpeg behind.
  mkdir -p "$WORK/tmp"
  TMPDIR="$WORK/tmp" refused "nowhere/x.png: cannot write" "$ZOOT_SRC" -q --duration 1 --video "$WORK/x.mp4" \
    --frame 0.5:"$WORK/nowhere/x.png"
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "temporary files left behind: $(ls -A "$WORK/tmp")"
  echo "ok: video through ffmpeg"
else
  echo "ffmpeg is not installed: video output not checked"
fi
echo "ok: capture command line"
