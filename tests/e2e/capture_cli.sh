# zoot-capture's command line: --help, one clear line and status 2 for every
# bad option, 1 for an unwritable output, a missing asset named with its reason,
# and the video: a clear message without ffmpeg, H.264 with AAC sound of the
# captured length with it.
. "$(dirname "$0")/lib.bash"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"

"$CAPTURE" --help | grep -q '^Usage: zoot-capture \[OPTIONS\] OUTPUT' || fail "--help"

# Runs the capture from $3 (a folder) with the remaining arguments; expects
# status $1 and one stderr line matching $2.
refused_with() {
  local status=$1 want=$2 dir=$3 rc=0; shift 3
  (cd "$dir" && timeout -k 5 60 "$CAPTURE" "$@" >/dev/null 2>"$WORK/err") || rc=$?
  [ "$rc" -eq "$status" ] || fail "$*: exit status $rc, expected $status"
  [ "$(grep -c . "$WORK/err")" -eq 1 ] && grep -q -e "$want" "$WORK/err" \
    || { cat "$WORK/err" >&2; fail "$*: expected one line matching '$want'"; }
}
refused() { refused_with 1 "$@"; }
while IFS='|' read -r status want args; do
  # shellcheck disable=SC2086
  refused_with "$status" "$want" "$ZOOT_SRC" $args
done <<'CASES'
2|nothing to write|--fps 30
2|--fps: bad value '0' (a whole number from 1 to 1000)$|--fps 0 --wav x.wav
2|--fps: bad value '2x' (a whole number from 1 to 1000)$|--fps 2x --wav x.wav
2|--fps needs a value|--wav x.wav --fps
2|--duration: bad value '-1' (a number from 0 to 3600)$|--duration -1 --wav x.wav
2|--scale: bad value '9' (a whole number from 1 to 8)$|--scale 9 --frames d
2|--frame: bad value '1.5' (WHEN:FILE|--frame 1.5
2|--frame: bad value 'soon:x.png' (WHEN:FILE, WHEN seconds from 0 to 3600 or @POSITION)$|--frame soon:x.png
2|--frame: bad value '@x:x.png' (WHEN:FILE, WHEN seconds|--frame @x:x.png
2|--frame 5 s: after the end|--duration 4 --frame 5:x.png
1|--frame @1600: the capture ended at 0.98 s, music position 7$|-q --duration 1 --frame @1600:x.png
2|--video: bad value 'out.avi' (a file name ending in .mp4, .mkv or .mov)$|--video out.avi
2|unknown option --bogus|--bogus --wav x.wav
1|--font: /nonexistent.ttf: not a font FreeType can read|--sheet x.png --font /nonexistent.ttf
2|unknown argument stray|stray --wav x.wav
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
refused_with 2 "--scene-table: bad value 'html' (md or json)" "$ZOOT_SRC" --scene-table html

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
