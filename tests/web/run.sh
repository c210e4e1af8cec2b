#!/usr/bin/env bash
# The browser checks: builds the web page (bash scripts/web build) and runs
# tests/web/web_test.py on it in Debian's headless chromium, comparing frames
# with zoot-web-replay and the sound with mod2wav from a native build folder
# (default build/test).
#   bash tests/web/run.sh [BUILD_DIR] [--site DIR] [--base PATH] [--screenshot FILE]
# --site tests that folder (an unpacked release, say) instead of building
# build/web; --base serves it under that path (default /zoot/demo/, a
# sub-folder as on many hosts, so that only relative URLs work; / for the root).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/test
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
site= base=/zoot/demo/ rest=()
while [ $# -gt 0 ]; do
  case $1 in
    --site) site=$(cd "$2" && pwd); shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) rest+=("$1"); shift ;;
  esac
done
cd "$root"
if [ -z "$site" ]; then
  bash scripts/web build
  site=$root/build/web
fi
replay=$build/tests/web/zoot-web-replay
# The native frames, and the song's sound and positions for the music checks.
for t in tests/web/zoot-web-replay tools/mod2wav/mod2wav tools/modtrace/modtrace; do
  [ -x "$build/$t" ] || cmake --build "$build" --target "$(basename "$t")" >/dev/null
done
# Debian's python3, where python3-selenium and python3-pil are installed.
exec timeout -k 10 900 /usr/bin/python3 "$root/tests/web/web_test.py" "$site" "$replay" --base "$base" ${rest[@]+"${rest[@]}"}
