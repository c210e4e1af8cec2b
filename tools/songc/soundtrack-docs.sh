#!/usr/bin/env bash
# Renders data/bigtune.mod with the demo's own player and mixer (mod2wav),
# prints its loudness and clipping, and draws docs/soundtrack.png: a
# spectrogram of the whole song with the scene windows marked.
# Needs a build with tools (build/ or $ZOOT_BUILD), sox, ImageMagick, python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZOOT_BUILD:-$root/build}
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tools/mod2wav/mod2wav" data/bigtune.mod "$work/song.wav" >/dev/null
"$build/tools/songc/songc" --quiet --timeline data/bigtune.score "$work/check.mod" >"$work/timeline"
cmp -s "$work/check.mod" data/bigtune.mod || { echo "data/bigtune.mod is not built from the score" >&2; exit 1; }

# Level figures: RMS of the whole render, and the share of samples at the 16-bit limits.
python3 - "$work/song.wav" <<'PY'
import array, math, sys, wave
w = wave.open(sys.argv[1])
assert w.getsampwidth() == 2 and w.getnchannels() == 1
a = array.array('h', w.readframes(w.getnframes()))
n = len(a)
rms = math.sqrt(sum(v * v for v in a) / n)
clipped = sum(1 for v in a if v >= 32767 or v <= -32768)
print("length %.1f s, RMS %.2f dBFS, peak %.2f dBFS, clipped %d of %d samples (%.4f %%)" % (
    n / w.getframerate(), 20 * math.log10(rms / 32768), 20 * math.log10(max(max(a), -min(a)) / 32768),
    clipped, n, 100.0 * clipped / n))
PY

# Spectrogram without axes, then a label band with the scenes and a time scale.
W=1600 H=320
sox "$work/song.wav" -n rate 22050 spectrogram -r -x $W -y $H -z 84 -o "$work/spec.png"
total=$(awk '/^end/ {print $2}' "$work/timeline")
start() { awk -v p="$1" '$1 == "position" && $2 == p {print $4}' "$work/timeline"; }
x_of() { awk -v t="$1" -v T="$total" -v W=$W 'BEGIN {printf "%d", t / T * W}'; }
draw=() ; text=()
scenes=("0 opening" "2 title" "4 drawing" "7 scroller" "9 fish stars" "11 greetings" "15 dancer"
        "18 fish rings" "21 credits" "23 closing" "25 end")
for s in "${scenes[@]}"; do
  p=${s%% *} name=${s#* }
  x=$(x_of "$(start "$p")")
  draw+=(-draw "line $x,0 $x,$((H + 40))")
  text+=(-annotate "+$((x + 4))+4" "$name" -annotate "+$((x + 4))+20" "pos $p")
done
for t in $(seq 0 30 $(awk -v T="$total" 'BEGIN {print int(T)}')); do
  x=$(x_of "$t")
  draw+=(-draw "line $x,$((H + 40)) $x,$((H + 46))")
  text+=(-annotate "+$((x + 3))+$((H + 45))" "${t}s")
done
mkdir -p docs
convert "$work/spec.png" -background '#101018' -gravity north -splice 0x40 -gravity south -splice 0x24 \
  -gravity northwest -stroke '#ffffffa0' -strokewidth 1 "${draw[@]}" \
  -stroke none -fill white -font DejaVu-Sans -pointsize 13 "${text[@]}" docs/soundtrack.png
echo "wrote docs/soundtrack.png"
