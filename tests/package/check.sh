#!/usr/bin/env bash
# Checks the release that scripts/package made, as a user meets it:
#   - the four files carry the project's version and match SHA256SUMS;
#   - lintian finds no error or warning in the two packages;
#   - (as root) the demo's package installs with apt, zoot-ramble runs the
#     whole demo headless from another folder with its exact console, the man
#     page and the desktop entry are found and valid, and purging it leaves
#     the package list and the file tree as they were; the tools' package
#     installs, every tool answers --version with the release's version and
#     has a man page, and it purges cleanly too;
#   - the video (tests/package/video_check.py).
# The web zip is played in the browser by tests/web (scripts/test).
#   bash tests/package/check.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
dist=$root/build/dist
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

version=$(sed -n 's/^project(zoot_ramble VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no version in the project() line of CMakeLists.txt"
demo_deb=$dist/zoot-ramble_${version}_amd64.deb
tools_deb=$dist/zoot-ramble-tools_${version}_amd64.deb
web_zip=$dist/zoot-ramble-web-$version.zip
video=$dist/zoot-ramble-$version.mp4
for f in "$demo_deb" "$tools_deb" "$web_zip" "$video" "$dist/SHA256SUMS"; do
  [ -s "$f" ] || fail "missing: $f"
done
[ "$(wc -l <"$dist/SHA256SUMS")" -eq 4 ] || fail "SHA256SUMS does not list the four files"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
for deb in "$demo_deb" "$tools_deb"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): not version $version"
done
ok "build/dist/ holds the four files of version $version and their checksums"

lintian --fail-on error,warning --display-info "$demo_deb" "$tools_deb" 2>&1 |
  grep -v '^running with root privileges' | tee "$WORK/lintian" || fail "lintian found errors or warnings"
ok "lintian: no error, no warning"

# The state that installing and purging must leave as it was: the package
# list and every path under /usr and /etc.
snapshot() {
  dpkg-query -W -f='${Package} ${Version} ${db:Status-Abbrev}\n' | sort
  find /usr /etc -xdev 2>/dev/null | LC_ALL=C sort
}
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >"$WORK/apt.log" 2>&1 ||
              { cat "$WORK/apt.log" >&2; fail "apt-get $*"; }; }

if [ "$(id -u)" -ne 0 ]; then
  echo "skip: installing the packages needs root"
else
  for p in zoot-ramble zoot-ramble-tools; do
    if dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^[ih]i'; then
      fail "$p is installed already: purge it first (the check compares the system before and after)"
    fi
  done
  snapshot >"$WORK/before"

  apt_get install --no-install-recommends "$demo_deb"
  # A user's PATH has /usr/games; run it from a folder that has no data/.
  mkdir "$WORK/elsewhere"
  rc=0
  (cd "$WORK/elsewhere" && PATH=/usr/local/bin:/usr/bin:/bin:/usr/games SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" SDL_DISKAUDIODELAY=0 \
    timeout -k 5 300 zoot-ramble >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
  [ "$rc" -eq 0 ] || { cat "$WORK/stderr" >&2; fail "zoot-ramble: exit status $rc"; }
  diff <(printf '\n Zoot Ramble\nVideo init... done.\nMusic init... done.\n') "$WORK/stdout" ||
    fail "zoot-ramble: console output differs"
  [ ! -s "$WORK/stderr" ] || { cat "$WORK/stderr" >&2; fail "zoot-ramble: output on stderr"; }
  # The whole song to position 25 is more than three minutes of sound.
  [ "$(stat -c %s "$WORK/audio.raw")" -gt $((180 * 44100 * 2)) ] || fail "zoot-ramble: the sound stopped early"
  [ "$(ls -A "$WORK/elsewhere")" = "" ] || fail "zoot-ramble left files in its working directory"
  ok "zoot-ramble played the whole demo headless from another folder, exact console, status 0"
  page=$(man -w 6 zoot-ramble) || fail "man 6 zoot-ramble finds no page"
  zcat "$page" | grep -q "MIT licence" || fail "$page names no licence"
  grep -q "^License: Expat" /usr/share/doc/zoot-ramble/copyright || fail "the copyright file names no licence for the code"
  desktop-file-validate /usr/share/applications/zoot-ramble.desktop || fail "the desktop entry is not valid"
  for s in 48 256; do
    f=/usr/share/icons/hicolor/${s}x$s/apps/zoot-ramble.png
    file -b "$f" | grep -q "PNG image data, $s x $s," || fail "$f is not a $s px PNG"
  done
  ok "man page ($page), desktop entry and icons"
  apt_get purge zoot-ramble

  apt_get install --no-install-recommends "$tools_deb"
  for t in mod2wav modtrace cgm2png draw2png zoot-capture svg2cgm svg2draw ttf2font songc contactsheet; do
    [ "$(command -v "$t")" = "/usr/bin/$t" ] || fail "$t is not in /usr/bin"
    out=$("$t" --version 2>&1) || fail "$t --version: exit status $?"
    [ "$(head -1 <<<"$out")" = "$t (Zoot Ramble) $version" ] || fail "$t --version says: $out"
    man -w 1 "$t" >/dev/null || fail "no man page for $t"
    zcat "$(man -w 1 "$t")" | grep -q "MIT" || fail "the man page of $t names no licence"
  done
  ok "the ten tools answer --version ($version) and have man pages"
  apt_get purge zoot-ramble-tools

  snapshot >"$WORK/after"
  diff "$WORK/before" "$WORK/after" || fail "installing and purging changed the system (above)"
  ok "both packages purged, nothing left behind"
fi

/usr/bin/python3 "$root/tests/package/video_check.py" "$video" "$build/tools/zoot-capture/zoot-capture" "$root"
