# Without a display and without SDL_VIDEODRIVER the demo says how to run
# headless in one line and exits with status 1, instead of failing obscurely;
# so does a display that cannot be reached.
. "$(dirname "$0")/lib.bash"
rc=0
(cd "$ZOOT_SRC" && env -u DISPLAY -u SDL_VIDEODRIVER timeout -k 5 60 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc, expected 1"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "expected one line on stderr"; }
grep -q 'SDL_VIDEODRIVER=dummy' "$WORK/stderr" || fail "no headless hint"
# A display that nobody serves (a stale ssh session's, say): one line naming
# it, with the same hint, status 1 and no text-mode picture on the terminal.
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
rc=0
(cd "$ZOOT_SRC" && env -u SDL_VIDEODRIVER DISPLAY=":$n" timeout -k 5 20 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 1 ] || fail "unreachable display: exit status $rc, expected 1"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "unreachable display: expected one line on stderr"; }
grep -q "^zoot: cannot open display :$n .*SDL_VIDEODRIVER=dummy" "$WORK/stderr" \
  || { cat "$WORK/stderr"; fail "unreachable display: no line naming it with the headless hint"; }
diff <(printf '\n Zoot Ramble\n') "$WORK/stdout" || fail "unreachable display: console output differs"
rc=0
env -u DISPLAY -u SDL_VIDEODRIVER bash "$ZOOT_SRC/scripts/run" >"$WORK/stdout" 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'SDL_VIDEODRIVER=dummy' "$WORK/stderr" || fail "scripts/run gave no headless hint"
echo "ok: no display"
