#!/usr/bin/env bash
# The page as an installable web app, in Debian's headless chromium: installs
# Lighthouse (npm, a pinned version, into a cache folder), builds the page
# (bash scripts/web build) unless --site gives a folder, and runs
# tests/web/app_test.py on it: installability, the offline copy and its
# update, an offline reload that plays, and Lighthouse's scores.
#   bash tests/web/app.sh [--site DIR] [--base PATH]
# --base serves the folder under that path (default /zoot/demo/).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
LIGHTHOUSE=12.2.3 # 13 wants Node.js 22; Debian's is older
cache=${ZOOT_LIGHTHOUSE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zoot-lighthouse}
site= base=/zoot/demo/
while [ $# -gt 0 ]; do
  case $1 in
    --site) site=$(cd "$2" && pwd); shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) echo "usage: bash tests/web/app.sh [--site DIR] [--base PATH]" >&2; exit 2 ;;
  esac
done
cd "$root"
bash scripts/setup web
if ! grep -q "\"version\": \"$LIGHTHOUSE\"" "$cache/node_modules/lighthouse/package.json" 2>/dev/null; then
  mkdir -p "$cache"
  npm install --prefix "$cache" --no-save --no-audit --no-fund --save-exact "lighthouse@$LIGHTHOUSE" >"$cache/npm.log" 2>&1 ||
    { cat "$cache/npm.log" >&2; echo "app.sh: cannot install lighthouse@$LIGHTHOUSE" >&2; exit 1; }
fi
if [ -z "$site" ]; then
  bash scripts/web build
  site=$root/build/web
fi
export CHROME_PATH=/usr/bin/chromium
exec timeout -k 10 600 /usr/bin/python3 "$root/tests/web/app_test.py" "$site" "$cache/node_modules/.bin/lighthouse" --base "$base"
