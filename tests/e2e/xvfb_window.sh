# The real window under Xvfb: rows 0-19 and 220-239 stay black, rows 20-219
# show the chunky buffer through the palette, and a key ends the demo.
. "$(dirname "$0")/lib.bash"
for tool in Xvfb xdotool xwd convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

Xvfb -displayfd 3 -screen 0 640x480x24 -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
xvfb_pid=$!
stop_xvfb() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
cleanup_fns+=(stop_xvfb)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$WORK/display")"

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
# The test card: chunky pixel (x, y) holds index x // 20, palette entry k is
# (16k, 255 - 16k, 40k mod 256); chunky rows 0-179 (surface rows 20-199).
for y in range(20, 200):
    for x in range(320):
        k = x // 20
        want = rgb565(16 * k, 255 - 16 * k, (40 * k) & 255)
        assert px(x, y) == want, f"pixel ({x},{y}) is {px(x, y)}, expected {want}"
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
# The test card ends itself after 10 s; the key must have ended it well before.
python3 -c "import sys; s,e=float(sys.argv[1]),float(sys.argv[2]); sys.exit(0 if e-s < 9 else 1)" "$start" "$end" \
  || fail "the demo ran its full length: the key did not end it"
diff <(expected_stdout) "$WORK/stdout" || fail "console output differs"
echo "ok: xvfb window"
