# The real window under Xvfb: rows 0-19 and 220-239 stay black, rows 20-219
# show the opening scene through the palette, and a key release ends the
# demo long before the music would.
. "$(dirname "$0")/lib.bash"
for tool in Xvfb xdotool xwd convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

start_xvfb 640x480x24

(cd "$ZOOT_SRC" && SDL_AUDIODRIVER=dummy exec timeout -k 5 120 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") &
zoot_pid=$!
start=$(date +%s.%N)
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zoot Ramble$' | head -n 1) || true
[ -n "$wid" ] || { cat "$WORK/stderr"; fail "no window titled 'Zoot Ramble'"; }
sleep 1
xwd -silent -id "$wid" >"$WORK/window.xwd"
size=$(identify -format '%wx%h' "$WORK/window.xwd")
[ "$size" = 320x240 ] || fail "window is $size, expected 320x240"
convert "$WORK/window.xwd" -depth 8 "rgb:$WORK/window.rgb"

python3 - "$WORK/window.rgb" <<'PY'
import sys
pixels = open(sys.argv[1], 'rb').read()
w = 320
assert len(pixels) == 320 * 240 * 3, f"capture has {len(pixels)} bytes"
def px(x, y):
    i = (y * w + x) * 3
    return tuple(pixels[i:i + 3])
def rgb565(r, g, b):  # what a 16-bit surface shows on a 24-bit screen
    return (r & 0xF8, g & 0xFC, b & 0xF8)
bad = [(x, y) for y in list(range(20)) + list(range(220, 240)) for x in range(320) if px(x, y) != (0, 0, 0)]
assert not bad, f"border pixel not black at {bad[:5]}"
# The opening scene, in its first seconds: the picture, drawn with a half side
# of nearly 1000 pixels, covers most of the frame; the chunky corner
# (310-319, 190-199) shows the background, entry 127 = (255, 150, 150).
bg = rgb565(255, 150, 150)
corner = [(x, y) for y in range(210, 220) for x in range(310, 320) if px(x, y) != bg]
assert not corner, f"background corner pixels differ: {[(c, px(*c)) for c in corner[:5]]}"
inside = [px(x, y) for y in range(20, 220) for x in range(320)]
picture = sum(1 for p in inside if p not in (bg, (0, 0, 0)))
assert picture > len(inside) // 2, f"only {picture} pixels show the opening picture"
print("ok: window contents")
PY

xdotool mousemove --window "$wid" 100 100
key_time=$(date +%s.%N)
xdotool key space
rc=0
for _ in $(seq 50); do kill -0 "$zoot_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$zoot_pid" 2>/dev/null && fail "the demo did not end within 5 s of the key"
wait "$zoot_pid" || rc=$?
end=$(date +%s.%N)
[ "$rc" -eq 0 ] || { cat "$WORK/stderr"; fail "exit status $rc"; }
# The music alone would run for more than three minutes.
python3 -c "import sys; s,e=float(sys.argv[1]),float(sys.argv[2]); sys.exit(0 if e-s < 20 else 1)" "$start" "$end" \
  || fail "the demo ran on: the key did not end it"
diff <(expected_stdout) "$WORK/stdout" || fail "console output differs"
echo "ok: xvfb window"
