# SIGTERM and SIGINT end the demo cleanly after the current frame (status 0,
# complete console output); a failing SDL call is one line on stderr with
# SDL's reason and status 1.
. "$(dirname "$0")/lib.bash"
for sig in TERM INT; do
  # dummy audio plays in real time, so the demo is still running when the signal comes.
  (cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec timeout -k 5 120 "$ZOOT_BIN" \
     >"$WORK/stdout" 2>"$WORK/stderr") &
  pid=$!
  for _ in $(seq 100); do grep -q '^Music init... done.$' "$WORK/stdout" 2>/dev/null && break; sleep 0.1; done
  sleep 0.5
  # timeout forwards the signal to the demo.
  kill -s "$sig" "$pid"
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$WORK/stderr" >&2; fail "SIG$sig: exit status $rc"; }
  diff <(expected_stdout) "$WORK/stdout" || fail "SIG$sig: console output differs"
done

rc=0
(cd "$ZOOT_SRC" && SDL_VIDEODRIVER=no-such-driver timeout -k 5 60 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 1 ] || fail "bad video driver: exit status $rc, expected 1"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "expected one line on stderr"; }
grep -q '^zoot: SDL_Init failed: .' "$WORK/stderr" || { cat "$WORK/stderr"; fail "no SDL reason"; }
echo "ok: signals and SDL failure"
