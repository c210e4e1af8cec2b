# The real demo binary, headless: it plays the song through all ten scenes
# and ends by itself at position 2500 with status 0, prints exactly its
# console lines and nothing on stderr, and leaves the audible soundtrack in
# the disk writer's file. Labelled tsan: the ThreadSanitizer build runs it too.
. "$(dirname "$0")/lib.bash"
MODTRACE="$ZOOT_BUILD/tools/modtrace/modtrace"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
[ -x "$MODTRACE" ] || fail "modtrace is not built ($MODTRACE)"
music_timing "$CAPTURE"
run_headless 300
[ "$rc" -eq 0 ] || { cat "$WORK/stderr" >&2; fail "exit status $rc"; }
diff <(expected_stdout) "$WORK/stdout" || fail "console output differs"
[ ! -s "$WORK/stderr" ] || { cat "$WORK/stderr" >&2; fail "unexpected output on stderr"; }

# The tick on which the player first stands at position 2500: the demo cannot
# have ended before the audio reached it.
timeout -k 5 60 "$MODTRACE" "$ZOOT_SRC/data/bigtune.mod" 20000 >"$WORK/trace" || fail "modtrace failed"
end_tick=$(awk '$2 * 100 + $3 >= 2500 { print $1; exit }' "$WORK/trace")
[ -n "$end_tick" ] || fail "the song never reaches position 2500"
python3 - "$WORK/audio.raw" "$end_tick" "$TICK" "$RATE" <<'PY'
import array, math, sys
a = array.array('h', open(sys.argv[1], 'rb').read())
if sys.byteorder != 'little':
    a.byteswap()
tick, rate = int(sys.argv[3]), int(sys.argv[4])
need = int(sys.argv[2]) * tick
assert len(a) >= need, f"{len(a)} samples written, but position 2500 comes after {need}"
rms = math.sqrt(sum(v * v for v in a) / len(a))
assert rms > 500, f"the soundtrack is nearly silent (RMS {rms:.0f})"
print(f"ok: {len(a) / rate:.1f} s of audio, RMS {rms:.0f}; position 2500 at {need / rate:.1f} s")
PY
echo "ok: headless run"
