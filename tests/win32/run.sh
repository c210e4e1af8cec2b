#!/usr/bin/env bash
# The Windows demo as a user meets it once the zip is unpacked, run under
# wine on Xvfb (no sound card: no audio device is the expected case here):
#   - the folder holds the .exe, README.txt, LICENSE and data/ with the demo's
#     assets and data/LICENSES; the .exe imports only Windows' own DLLs;
#   - the .exe alone, without data/: one line naming the missing file and
#     saying where data/ belongs, exit status 1;
#   - F and Alt+Enter toggle fullscreen (the frame enlarged 4 times, centred
#     on black) and back without ending the demo; a key released ends it,
#     status 0; Alt+F4 (the window closed) ends it too;
#   - with a sound device (an ALSA device writing to a file): no line on
#     stderr, and the samples played are the capture's (played_check.py);
#   - the whole demo in real time, about 200 s (tests/win32/whole_run.py):
#     the native demo's exact console with no audio device (line ends
#     aside), the end by itself with status 0, and screenshots of the window
#     against zoot-capture's frames.
#   bash tests/win32/run.sh FOLDER BUILD
# FOLDER holds zoot-ramble.exe and data/; BUILD is a native build folder
# (the demo zoot and tools/zoot-capture/zoot-capture). With ZOOT_WIN32_KEEP=DIR
# the whole run's console, its screenshots' matches (shots.txt) and one
# screenshot (window.png) are kept in DIR.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: bash tests/win32/run.sh FOLDER BUILD" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
exe=$folder/zoot-ramble.exe
capture=$build/tools/zoot-capture/zoot-capture
# The end-to-end scripts' scratch folder, clean-up, fail and start_xvfb.
ZOOT_SRC=$root ZOOT_BUILD=$build
. "$root/tests/e2e/lib.bash"
ok() { echo "ok: $*"; }
for tool in wine wineserver Xvfb xdotool xwd xwininfo convert x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/setup win)"
done
for f in "$exe" "$build/zoot" "$capture"; do [ -x "$f" ] || fail "missing: $f"; done

# --- The folder and the .exe's imports ---
(cd "$folder" && find . -type f | LC_ALL=C sort) >"$WORK/files"
# The demo's assets as the source tree has them, as the Debian package
# installs them.
(cd "$root" && { printf '%s\n' ./zoot-ramble.exe ./README.txt ./LICENSE ./data/LICENSES
  for f in data/*.cgm data/*.txt data/fontti.raw data/bigtune.mod; do echo "./$f"; done; } | LC_ALL=C sort -u) \
  >"$WORK/expected_files"
diff "$WORK/expected_files" "$WORK/files" || fail "the folder's files differ from the release's list"
for f in $(sed -n 's|^\./data/||p' "$WORK/expected_files"); do
  cmp -s "$root/data/$f" "$folder/data/$f" || fail "data/$f differs from the source tree's"
done
# Windows' own DLLs only: the C++ runtime, threads and the rest are linked in.
x86_64-w64-mingw32-objdump -p "$exe" >"$WORK/pe"
sed -n 's/^[[:space:]]*DLL Name: //p' "$WORK/pe" | LC_ALL=C sort >"$WORK/dlls"
bad=$(grep -v -i -x -E 'kernel32\.dll|user32\.dll|gdi32\.dll|winmm\.dll|advapi32\.dll|msvcrt\.dll|api-ms-win-crt-.*\.dll|ucrtbase\.dll' \
  "$WORK/dlls" || true)
[ -z "$bad" ] || fail "the .exe needs DLLs that Windows does not have: $bad"
grep -q 'Windows GUI' "$WORK/pe" || fail "not a windowed (GUI) program"
ok "the folder's files; imports $(paste -sd ' ' "$WORK/dlls")"

# --- wine and the display ---
export WINEPREFIX=$WORK/wineprefix WINEDEBUG=-all
# No sound drivers (the machine has no sound card; ALSA would print its
# probing on stderr) and no .NET or browser engine to offer to install.
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml=d"
start_xvfb 1280x1024x24
stop_wine() { wineserver -k 2>/dev/null; }
cleanup_fns=(stop_wine "${cleanup_fns[@]}")
t=$SECONDS
wine wineboot --init >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; fail "wineboot"; }
wineserver -w
ok "wine prefix made in $((SECONDS - t)) s"

# The native demo's console in the same situation (no audio device).
(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none timeout -s TERM -k 5 3 "$build/zoot" \
  >"$WORK/native.out" 2>"$WORK/native.err") || true
grep -q 'no audio device' "$WORK/native.err" || { cat "$WORK/native.err"; fail "the native demo found an audio device"; }

# Starts the .exe from $WORK/run (no data/ there) with its output in
# $WORK/run.out and .err; waits for the music's start and the window.
start_demo() {
  mkdir -p "$WORK/run"
  (cd "$WORK/run" && exec timeout -k 5 120 wine "$exe" >"$WORK/run.out" 2>"$WORK/run.err") &
  demo_pid=$!
  for _ in $(seq 600); do
    grep -q 'Music init... done.' "$WORK/run.out" && break
    kill -0 "$demo_pid" 2>/dev/null || { cat "$WORK/run.err"; fail "the demo ended before its music started"; }
    sleep 0.1
  done
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zoot Ramble$' | head -n 1) || true
  [ -n "$wid" ] || { cat "$WORK/run.err"; fail "no window titled 'Zoot Ramble'"; }
  xdotool mousemove --window "$wid" 100 100
}
# Waits up to 10 s for the demo to end; sets rc.
wait_end() {
  for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$demo_pid" 2>/dev/null && fail "$1: the demo did not end within 10 s"
  rc=0
  wait "$demo_pid" || rc=$?
}
size() { xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# Waits up to 10 s for the window to be $1 (WIDTHxHEIGHT).
wait_size() {
  for _ in $(seq 100); do [ "$(size)" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the window is $(size), expected $1"
}
console_is_native() {
  tr -d '\r' <"$WORK/run.out" | diff "$WORK/native.out" - || fail "$1: stdout differs from the native demo's"
  tr -d '\r' <"$WORK/run.err" | diff "$WORK/native.err" - || fail "$1: stderr differs from the native demo's"
}

# --- Without data/ ---
mkdir "$WORK/alone"
cp "$exe" "$WORK/alone/"
rc=0
(cd "$WORK" && timeout -k 5 60 wine "$WORK/alone/zoot-ramble.exe" >"$WORK/alone.out" 2>"$WORK/alone.err") || rc=$?
[ "$rc" -eq 1 ] || { cat "$WORK/alone.err"; fail "without data/: exit status $rc, expected 1"; }
[ "$(tr -d '\r' <"$WORK/alone.out")" = "$(printf '\n Zoot Ramble')" ] || fail "without data/: stdout differs"
[ "$(wc -l <"$WORK/alone.err")" -eq 1 ] && grep -q '^zoot: data/.*the folder that holds it' "$WORK/alone.err" ||
  { cat "$WORK/alone.err"; fail "without data/: expected one line naming the file and the folder"; }
ok "without data/: $(tr -d '\r' <"$WORK/alone.err")"

# --- Fullscreen, a key, the window closed ---
start_demo
[ "$(size)" = 960x720 ] || fail "the window is $(size), expected 960x720 (3 times the frame)"
for keys in f alt+Return; do
  xdotool key "$keys"
  wait_size 1280x1024 "$keys"
  # The frame enlarged 4 times (1280x960) between black bands of 32 rows,
  # once the window has been painted at its new size.
  for _ in $(seq 20); do
    xwd -silent -id "$wid" >"$WORK/full.xwd"
    /usr/bin/python3 "$here/shots.py" "$WORK/full.xwd" 4 1280x1024 2>"$WORK/full.log" && break
    sleep 0.25
  done
  [ ! -s "$WORK/full.log" ] || { cat "$WORK/full.log"; fail "$keys: fullscreen"; }
  xdotool key "$keys"
  wait_size 960x720 "$keys again"
  kill -0 "$demo_pid" 2>/dev/null || fail "$keys ended the demo"
done
ok "F and Alt+Enter: fullscreen (4 times, centred) and back; neither ends the demo"
xdotool key space
wait_end "a key"
[ "$rc" -eq 0 ] || fail "a key: exit status $rc"
console_is_native "a key"
ok "a key released ends the demo, status 0"

start_demo
xdotool keydown alt F4
wait_end "Alt+F4"
xdotool keyup F4 alt
[ "$rc" -eq 0 ] || fail "Alt+F4: exit status $rc"
ok "Alt+F4 closes the window and ends the demo, status 0"

# --- The waveOut device ---
# Wine plays waveOut through ALSA: a device that writes what it receives to a
# file takes the place of a sound card, at the real-time pace.
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$WORK/played.raw" \
  >"$WORK/asound.conf"
saved_overrides=$WINEDLLOVERRIDES
export WINEDLLOVERRIDES="mscoree,mshtml=d" ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$WORK/asound.conf
start_demo
sleep 6
xdotool key space
wait_end "waveOut"
export WINEDLLOVERRIDES=$saved_overrides
unset ALSA_CONFIG_PATH
[ "$rc" -eq 0 ] || fail "waveOut: exit status $rc"
tr -d '\r' <"$WORK/run.out" | diff "$WORK/native.out" - || fail "waveOut: stdout differs from the native demo's"
[ ! -s "$WORK/run.err" ] || { cat "$WORK/run.err"; fail "waveOut: the device did not open"; }
(cd "$folder" && "$capture" -q --duration 20 --wav "$WORK/capture.wav")
/usr/bin/python3 "$here/played_check.py" "$WORK/played.raw" "$WORK/capture.wav"

# --- The whole demo ---
mkdir "$WORK/whole"
/usr/bin/python3 "$here/whole_run.py" "$exe" "$folder" "$capture" "$WORK/whole"
cp "$WORK/whole/stdout" "$WORK/run.out"
cp "$WORK/whole/stderr" "$WORK/run.err"
console_is_native "the whole run"
ok "the native demo's console (line ends aside): $(tr -d '\r' <"$WORK/run.err")"
if [ -n "${ZOOT_WIN32_KEEP:-}" ]; then
  mkdir -p "$ZOOT_WIN32_KEEP"
  cp "$WORK/whole/shots.txt" "$WORK/whole/stdout" "$WORK/whole/stderr" "$ZOOT_WIN32_KEEP/"
  convert "$WORK/whole/shot-010.xwd" "$ZOOT_WIN32_KEEP/window.png" 2>/dev/null || true
fi
echo "ok: the Windows demo under wine"
