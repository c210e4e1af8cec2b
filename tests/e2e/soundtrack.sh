# The soundtrack: songc rebuilds data/bigtune.mod from its score byte for byte,
# reports a broken score with file and line, and the module plays in two
# independent players (openmpt123 and xmp) for its whole length. A module of
# one's own in data/bigtune.mod (not built by songc from the score: another
# title) is said so in one line and skipped (exit status 77) after the
# command-line checks.
. "$(dirname "$0")/lib.bash"
SONGC="$ZOOT_BUILD/tools/songc/songc"
MOD="$ZOOT_SRC/data/bigtune.mod"
[ -x "$SONGC" ] || fail "songc not built (ZOOT_TOOLS=ON)"
for t in openmpt123 xmp sox; do
  command -v $t >/dev/null || fail "$t missing: run 'bash scripts/setup all'"
done

# 1. the command line
# (to a file first: grep -q would stop reading and end songc with SIGPIPE)
timeout -k 5 10 "$SONGC" --help >"$WORK/help" || fail "--help failed"
grep -q '^Usage: songc SCORE OUT.mod' "$WORK/help" || fail "--help"
printf 'title x\nphrase p\n  C-2\nend\n' >"$WORK/bad.score"
rc=0; timeout -k 5 10 "$SONGC" "$WORK/bad.score" "$WORK/bad.mod" 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] || fail "broken score: exit status $rc, expected 1"
grep -q "bad.score:3: note before any sample" "$WORK/err" || { cat "$WORK/err"; fail "broken score: no file:line message"; }
[ ! -e "$WORK/bad.mod" ] || fail "broken score still wrote a module"

# 2. byte-for-byte rebuild, of the soundtrack built from the score (its title)
skip_unless_songc_module "$MOD" "these checks need the module that score builds (byte for byte, an 8CHN module of 26 positions, over 180 s in openmpt123 and xmp)"
timeout -k 5 120 "$SONGC" --quiet "$ZOOT_SRC/data/bigtune.score" "$WORK/bigtune.mod" || fail "songc failed"
cmp "$WORK/bigtune.mod" "$MOD" || fail "data/bigtune.mod is not what data/bigtune.score builds: rebuild it with songc"
size=$(stat -c %s "$MOD")
[ "$size" -lt 512000 ] || fail "module is $size bytes, more than 500 KB"

# 3. openmpt123 identifies it as an 8-channel MOD of 26 positions and renders all of it
(cd "$WORK" && timeout -k 5 120 openmpt123 --info bigtune.mod) >"$WORK/info" 2>&1
grep -q 'Type.*ProTracker MOD (8CHN)' "$WORK/info" || { cat "$WORK/info"; fail "openmpt123: not an 8CHN MOD"; }
grep -q 'Orders\.*: 26$' "$WORK/info" || { cat "$WORK/info"; fail "openmpt123: not 26 positions"; }
(cd "$WORK" && timeout -k 5 300 openmpt123 --render -q --samplerate 22050 --channels 1 --no-float bigtune.mod) \
  >"$WORK/omp.out" 2>&1 || fail "openmpt123 --render failed"
[ -s "$WORK/bigtune.mod.wav" ] || { cat "$WORK/omp.out"; fail "openmpt123 wrote no audio"; }

# 4. xmp loads it as 8 channels and renders it too
(cd "$WORK" && timeout -k 5 300 xmp -q --nocmd -m -f 22050 -o xmp.wav bigtune.mod) >"$WORK/xmp.out" 2>&1 \
  || fail "xmp failed"
! grep -q '^xmp:' "$WORK/xmp.out" || { cat "$WORK/xmp.out"; fail "xmp reported an error"; }

# Both renders last the whole song (about 3.1 minutes at the players' own 50
# ticks a second) and are clearly audible.
for w in bigtune.mod.wav xmp.wav; do
  len=$(sox "$WORK/$w" -n stat 2>&1 | awk '/^Length/ {print int($3)}')
  rms=$(sox "$WORK/$w" -n stats 2>&1 | awk '/^RMS lev dB/ {print int($4)}')
  [ "${len:-0}" -ge 180 ] || fail "$w: only ${len:-0} s"
  [ "${rms:--99}" -ge -30 ] || fail "$w: too quiet (${rms:-?} dB RMS)"
done
echo "ok: soundtrack"
