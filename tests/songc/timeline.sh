# songc --timeline against the player itself: the position starts that songc
# prints for tests/songc/timeline.score are those that modtrace's tick-by-tick
# trace of the same module shows, and the fixture does reach the cases that
# a copy of the row flow got wrong (D70 goes to row 0; a break then a jump on
# a later channel of the same row goes to the break's row).
. "$(dirname "$0")/../e2e/lib.bash"
SONGC="$ZOOT_BUILD/tools/songc/songc"
MODTRACE="$ZOOT_BUILD/tools/modtrace/modtrace"
CAPTURE="$ZOOT_BUILD/tools/zoot-capture/zoot-capture"
for t in "$SONGC" "$MODTRACE" "$CAPTURE"; do [ -x "$t" ] || fail "$t not built (ZOOT_TOOLS=ON)"; done
music_timing "$CAPTURE"

timeout -k 5 60 "$SONGC" --quiet --timeline "$ZOOT_SRC/tests/songc/timeline.score" "$WORK/t.mod" \
  >"$WORK/songc" 2>"$WORK/err" || fail "songc failed: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "songc warned: $(cat "$WORK/err")"
# The modtrace warning about a song too short to end the demo is expected.
timeout -k 5 60 "$MODTRACE" "$WORK/t.mod" 1000 >"$WORK/trace" 2>/dev/null || fail "modtrace failed"

# From the trace (tick pos row vbcount ...): a row starts where vbcount is 0;
# a position starts at the first row start showing it. After a break or a jump
# the rest of the row shows row 63 (and the jump's target - 1), so those are
# left out: no position of the fixture starts on row 63. A tick lasts TICK
# output samples at RATE a second.
awk -v tick_samples="$TICK" -v rate="$RATE" 'BEGIN { last = -1 }
     { tick = $1; pos = $2; row = $3
       if ($4 != 0 || row == 63 || pos == last) next
       last = pos
       if (pos in seen) { printf "end %.3f\n", tick * tick_samples / rate; exit }
       seen[pos] = 1
       printf "position %d %.3f\n", pos, tick * tick_samples / rate
       printf "%d %d\n", pos, row >"'"$WORK/rows"'" }' "$WORK/trace" >"$WORK/player"
awk '$1 == "position" {print $1, $2, $4} $1 == "end" {print}' "$WORK/songc" >"$WORK/timed"
diff "$WORK/player" "$WORK/timed" >"$WORK/diff" || { cat "$WORK/diff"; fail "songc --timeline differs from the player (< player, > songc)"; }
[ "$(wc -l <"$WORK/timed")" = 5 ] || fail "expected 4 positions and the end: $(cat "$WORK/timed")"
[ "$(cat "$WORK/rows")" = "$(printf '0 0\n1 0\n3 16\n4 0')" ] || fail "the fixture starts its positions on rows: $(cat "$WORK/rows")"
echo "ok: songc timeline"
