# modtrace on real modules (Debian's tecnoballz-data and freedroid-data) and on
# the kept fuzz seeds: every module plays 20000 ticks with one well-formed
# line per tick (and stderr empty, but for one warning on a song too short to
# end the demo), the XM file among them is rejected with the loader's message,
# and bad arguments give a clear message. Under the sanitizer build the tool
# is built with the sanitizers too.
. "$(dirname "$0")/lib.bash"
MODTRACE="$ZOOT_BUILD/tools/modtrace/modtrace"
[ -x "$MODTRACE" ] || fail "modtrace not built"

timeout -k 5 30 "$MODTRACE" --help >"$WORK/help" || fail "--help failed"
grep -q 'Usage: modtrace FILE \[TICKS\]' "$WORK/help" || fail "--help prints no usage"

rc=0
timeout -k 5 30 "$MODTRACE" "$WORK/missing.mod" 2>"$WORK/err" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'cannot open' "$WORK/err" || fail "missing file: status $rc"
rc=0
timeout -k 5 30 "$MODTRACE" "$ZOOT_SRC/tests/fuzz/pt_takemod_fuzz/mk_commands.mod" ten 2>"$WORK/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q 'TICKS' "$WORK/err" || fail "bad TICKS: status $rc"

# Checks one trace: N lines, numbered from 0, each with CHANNELS groups of
# three integers after the five leading numbers.
check_trace() { # file ticks channels
  awk -v ticks="$2" -v ch="$3" '
    { n = split($0, part, " \\| ")
      if (n != ch + 1) { print "line " NR ": " n - 1 " groups"; bad = 1; exit }
      if (part[1] !~ /^[0-9]+ -?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+$/ || part[1] + 0 != NR - 1) { print "line " NR ": " part[1]; bad = 1; exit }
      for (i = 2; i <= n; i++) if (part[i] !~ /^[0-9]+ -?[0-9]+ [0-9]+$/) { print "line " NR ": " part[i]; bad = 1; exit } }
    END { if (!bad && NR != ticks) { print NR " lines"; bad = 1 } exit bad }' "$1"
}

played=0
for f in "$ZOOT_SRC"/tests/fuzz/pt_takemod_fuzz/*.mod /usr/share/games/tecnoballz/musics/*.mod /usr/share/games/freedroid/sound/*.mod; do
  [ -f "$f" ] || continue
  rc=0
  timeout -k 5 120 "$MODTRACE" "$f" 20000 >"$WORK/trace" 2>"$WORK/err" || rc=$?
  if [ "$(head -c 17 "$f" | tr -d '\0')" = "Extended Module: " ]; then
    [ "$rc" -eq 1 ] || fail "$f: XM file not rejected (status $rc)"
    [ "$(cat "$WORK/err")" = "pt_takemod error: unknown module type!" ] || fail "$f: stderr: $(cat "$WORK/err")"
    [ ! -s "$WORK/trace" ] || fail "$f: output on a rejected module"
    continue
  fi
  [ "$rc" -eq 0 ] || { cat "$WORK/err"; fail "$f: status $rc"; }
  # stderr: nothing, or for a song of fewer than 26 positions (byte 950)
  # that it would never end the demo.
  positions=$(od -An -tu1 -j950 -N1 "$f" | tr -d ' ')
  if [ "$positions" -lt 26 ]; then
    [ "$(cat "$WORK/err")" = "modtrace: warning: $f: the module has $positions position$([ "$positions" = 1 ] || echo s); the demo ends at song position 25, which it never reaches" ] \
      || { cat "$WORK/err"; fail "$f: $positions positions, stderr not the one warning"; }
  else
    [ ! -s "$WORK/err" ] || { cat "$WORK/err"; fail "$f: stderr not empty"; }
  fi
  case "$(dd if="$f" bs=1 skip=1080 count=4 2>/dev/null | tr -d '\0')" in
    6CHN) channels=6 ;; 8CHN|FLT8|OCTA) channels=8 ;; *) channels=4 ;;
  esac
  why=$(check_trace "$WORK/trace" 20000 "$channels") || fail "$f: $why"
  played=$((played + 1))
done
[ "$played" -gt 0 ] || fail "no module played"
echo "ok: modtrace played $played modules"
