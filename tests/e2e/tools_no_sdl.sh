# No tool opens a window, so none links a windowed port: every executable the
# tools' folders build runs on the offline port and loads no SDL (nor, with
# it, the sound servers and X libraries it brings).
. "$(dirname "$0")/lib.bash"
command -v ldd >/dev/null || fail "ldd missing"
n=0
for list in "$ZOOT_SRC"/tools/*/CMakeLists.txt; do
  dir=$(basename "$(dirname "$list")")
  for tool in $(sed -n 's/^add_executable(\([A-Za-z0-9_-]*\) .*/\1/p' "$list"); do
    bin="$ZOOT_BUILD/tools/$dir/$tool"
    [ -x "$bin" ] || fail "$tool is not built ($bin)"
    libs=$(ldd "$bin") || fail "ldd $tool: status $?"
    if grep -i 'libSDL' <<<"$libs"; then fail "$tool loads SDL (above)"; fi
    n=$((n + 1))
  done
done
[ "$n" -gt 0 ] || fail "no add_executable found in tools/*/CMakeLists.txt"
echo "ok: none of the $n tools loads SDL"
