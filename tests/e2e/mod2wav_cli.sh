# mod2wav from the command line: --seconds gives exactly that many samples,
# the song alone ends where it comes back, and bad input gets one clear line.
. "$(dirname "$0")/lib.bash"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
music_timing "$CAPTURE"
frames() { python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(w.getnframes(), w.getnchannels(), w.getsampwidth(), w.getframerate())" "$1"; }

# (to a file first: grep -q would stop reading and end mod2wav with SIGPIPE)
"$MOD2WAV" --help >"$WORK/help" || fail "--help failed"
grep -q '^Usage: mod2wav FILE OUT.wav' "$WORK/help" || fail "--help"
timeout -k 5 120 "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" "$WORK/a.wav" --seconds 1.5 2>/dev/null || fail "--seconds run"
[ "$(frames "$WORK/a.wav")" = "$((RATE * 3 / 2)) 1 2 $RATE" ] || fail "--seconds 1.5: $(frames "$WORK/a.wav")"

# A one-pattern song: 64 rows at speed 6 are 384 ticks of TICK samples, then it
# comes back to position 0.
python3 - "$WORK/one.mod" "$WORK/tempo.mod" <<'PY'
import struct, sys
m = bytearray(20)
m += (bytes(22) + struct.pack('>HBBHH', 16, 0, 64, 0, 16))  # sample 1: 32 bytes, looped
m += (bytes(22) + struct.pack('>HBBHH', 0, 0, 0, 0, 1)) * 30
m += bytes([1, 0]) + bytes(128) + b'M.K.'
rows = bytearray(64 * 4 * 4)
rows[0:4] = bytes([0x10 | 0x01, 0xAC, 0x00, 0x00])  # sample 1, period 428
open(sys.argv[1], 'wb').write(m + rows + bytes([0, 60] * 16))
rows[2 * 16 + 12 + 2:2 * 16 + 12 + 4] = bytes([0x0F, 0x96])  # row 2, channel 4: tempo 150
rows[40 * 16 + 2:40 * 16 + 4] = bytes([0x0F, 0x40])         # row 40, channel 1: tempo 64
open(sys.argv[2], 'wb').write(m + rows + bytes([0, 60] * 16))
PY
timeout -k 5 120 "$MOD2WAV" "$WORK/one.mod" "$WORK/one.wav" 2>"$WORK/err" || fail "one-pattern song"
[ "$(frames "$WORK/one.wav")" = "$((384 * TICK)) 1 2 $RATE" ] || fail "one-pattern song: $(frames "$WORK/one.wav")"
! grep -q tempo "$WORK/err" || fail "tempo note without tempo commands: $(cat "$WORK/err")"

# Tempo commands change nothing in the render, but are named once on stderr
# with the tempo asked for.
timeout -k 5 120 "$MOD2WAV" "$WORK/tempo.mod" "$WORK/tempo.wav" 2>"$WORK/err" || fail "tempo song"
cmp -s "$WORK/one.wav" "$WORK/tempo.wav" || fail "tempo commands changed the render"
[ "$(grep -c 'sets tempo' "$WORK/err")" = 1 ] &&
  grep -q 'note: the module sets tempo 150 (command F96, first at position 0 row 2, 0.3 s; also 64); the player keeps 47 ticks a second' "$WORK/err" &&
  grep -q 'at tempo 150 this plays 128 % as long as in a tracker' "$WORK/err" ||
  fail "tempo note: $(cat "$WORK/err")"

rc=0; "$MOD2WAV" "$WORK/missing.mod" "$WORK/x.wav" 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'missing.mod: cannot open' "$WORK/err" || fail "missing file: rc $rc, $(cat "$WORK/err")"
head -c 2000 /dev/zero >"$WORK/zero.mod"
rc=0; "$MOD2WAV" "$WORK/zero.mod" "$WORK/x.wav" 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'zero.mod: not a playable module: pt_takemod error' "$WORK/err" || fail "rejected module: rc $rc, $(cat "$WORK/err")"
rc=0; "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" "$WORK/no/such/dir.wav" --seconds 1 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'cannot write' "$WORK/err" || fail "unwritable output: rc $rc, $(cat "$WORK/err")"
echo "ok: mod2wav command line"
