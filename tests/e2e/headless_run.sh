# The real demo binary, headless: it prints exactly its console lines, writes
# nothing on stderr and ends by itself with status 0.
. "$(dirname "$0")/lib.bash"
run_headless 300
[ "$rc" -eq 0 ] || { cat "$WORK/stderr" >&2; fail "exit status $rc"; }
diff <(expected_stdout) "$WORK/stdout" || fail "console output differs"
[ ! -s "$WORK/stderr" ] || { cat "$WORK/stderr" >&2; fail "unexpected output on stderr"; }
echo "ok: headless run"
