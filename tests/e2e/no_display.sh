# Without a display and without SDL_VIDEODRIVER the demo says how to run
# headless in one line and exits with status 1, instead of failing obscurely.
. "$(dirname "$0")/lib.bash"
rc=0
(cd "$ZOOT_SRC" && env -u DISPLAY -u SDL_VIDEODRIVER timeout -k 5 60 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc, expected 1"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "expected one line on stderr"; }
grep -q 'SDL_VIDEODRIVER=dummy' "$WORK/stderr" || fail "no headless hint"
rc=0
env -u DISPLAY -u SDL_VIDEODRIVER bash "$ZOOT_SRC/scripts/run" >"$WORK/stdout" 2>"$WORK/stderr" || rc=$?
[ "$rc" -eq 1 ] && grep -q 'SDL_VIDEODRIVER=dummy' "$WORK/stderr" || fail "scripts/run gave no headless hint"
echo "ok: no display"
