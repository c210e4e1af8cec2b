#!/usr/bin/env bash
# The browser checks: builds the web page (bash scripts/web build) and runs
# tests/web/web_test.py on it in Debian's headless chromium, comparing frames
# with zoot-web-replay from a native build folder (default build/test).
#   bash tests/web/run.sh [BUILD_DIR] [--screenshot FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
shift || true
cd "$root"
bash scripts/web build
replay=$build/tests/web/zoot-web-replay
[ -x "$replay" ] || cmake --build "$build" --target zoot-web-replay >/dev/null
# Debian's python3, where python3-selenium and python3-pil are installed.
exec timeout -k 10 900 /usr/bin/python3 "$root/tests/web/web_test.py" "$root/build/web" "$replay" "$@"
