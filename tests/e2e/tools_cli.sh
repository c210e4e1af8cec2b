# The command line every tool shares: --version names the tool, the
# project's version and the licence, --help is a page help2man can turn into a manual (a
# "Usage:" line first, options under their --long names), and an unknown
# option or a missing value is refused with one line and status 2, as bad
# usage is in every tool.
. "$(dirname "$0")/lib.bash"
version=$(sed -n 's/^project(zoot_ramble VERSION \([0-9.]*\).*/\1/p' "$ZOOT_SRC/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
# tool|an option with a value that the tool takes
while IFS='|' read -r tool valued; do
  bin="$ZOOT_BUILD/tools/$tool/$tool"
  "$bin" --version >"$WORK/version" || fail "$tool --version: status $?"
  [ "$(head -1 "$WORK/version")" = "$tool (Zoot Ramble) $version" ] || fail "$tool --version: $(head -1 "$WORK/version")"
  grep -qx "License: MIT <https://opensource.org/license/mit>." "$WORK/version" || fail "$tool --version names no licence"
  "$bin" --help >"$WORK/help" || fail "$tool --help: status $?"
  head -1 "$WORK/help" | grep -q "^Usage: $tool " || fail "$tool --help: first line $(head -1 "$WORK/help")"
  for opt in --help --version $valued; do
    grep -q -e "^ *\(-[a-z], \)\?$opt\b" "$WORK/help" || fail "$tool --help does not list $opt"
  done
  "$bin" -h | cmp -s - "$WORK/help" || fail "$tool -h differs from --help"
  rc=0; "$bin" --no-such-option x y >/dev/null 2>"$WORK/err" || rc=$?
  [ "$rc" -eq 2 ] && [ "$(cat "$WORK/err")" = "$tool: unknown option --no-such-option (see --help)" ] \
    || fail "$tool --no-such-option: status $rc, $(cat "$WORK/err")"
  if [ -n "$valued" ]; then
    rc=0; "$bin" x "$valued" >/dev/null 2>"$WORK/err" || rc=$?
    [ "$rc" -eq 2 ] && [ "$(cat "$WORK/err")" = "$tool: $valued needs a value (see --help)" ] \
      || fail "$tool x $valued: status $rc, $(cat "$WORK/err")"
  fi
  if command -v help2man >/dev/null; then
    help2man -N "$bin" >"$WORK/man" || fail "$tool: help2man failed"
    grep -q '^\.SH SYNOPSIS' "$WORK/man" && grep -q "^\.TH ${tool^^} .*\"Zoot Ramble $version\"" "$WORK/man" \
      || fail "$tool: help2man made no synopsis or version"
  fi
done <<'TOOLS'
svg2cgm|--tolerance
svg2draw|--box
ttf2font|--size
cgm2png|--scene
draw2png|--fps
mod2wav|--seconds
modtrace|
songc|
contactsheet|
zoot-capture|--fps
TOOLS
echo "ok: every tool's --version, --help and refusals"
