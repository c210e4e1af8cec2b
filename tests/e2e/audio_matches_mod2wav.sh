# The demo's sound, as SDL's disk writer records it, is mod2wav's rendering of
# the same module sample for sample, once the silent buffers that SDL writes
# while the device is still paused are skipped.
. "$(dirname "$0")/lib.bash"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
[ -x "$MOD2WAV" ] || fail "mod2wav is not built ($MOD2WAV)"
music_timing "$CAPTURE"
run_headless 300
[ "$rc" -eq 0 ] || { cat "$WORK/stderr" >&2; fail "demo exit status $rc"; }
timeout -k 5 300 "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" "$WORK/song.wav" 2>"$WORK/mod2wav.err" \
  || { cat "$WORK/mod2wav.err" >&2; fail "mod2wav failed"; }
python3 - "$WORK/audio.raw" "$WORK/song.wav" "$RATE" "$BUFFER" <<'PY'
import array, sys, wave
rate, buffer = int(sys.argv[3]), int(sys.argv[4])
demo = array.array('h', open(sys.argv[1], 'rb').read())
if sys.byteorder != 'little':
    demo.byteswap()
with wave.open(sys.argv[2]) as w:
    assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (1, 2, rate), f"not 16-bit mono {rate} Hz"
    ref = array.array('h', w.readframes(w.getnframes()))
def lead(a):
    return next((i for i, v in enumerate(a) if v), None)
d, r = lead(demo), lead(ref)
assert r is not None, "mod2wav rendered silence"
assert d is not None, "the demo wrote only silence"
skip = d - r
# The demo's first callback starts a buffer.
assert skip >= 0 and skip % buffer == 0, f"demo sound starts at sample {d}, not on a buffer after {r} silent samples"
n = min(len(demo) - skip, len(ref))
assert n >= rate * 30, f"only {n} samples to compare"
for i in range(0, n, 4096):
    a, b = demo[skip + i:skip + min(i + 4096, n)], ref[i:min(i + 4096, n)]
    if a != b:
        k = next(j for j in range(len(a)) if a[j] != b[j])
        sys.exit(f"FAIL: sample {i + k} of the song differs: demo {a[k]}, mod2wav {b[k]}")
print(f"ok: {n} samples ({n / rate:.1f} s) equal after {skip // buffer} silent buffers")
PY
