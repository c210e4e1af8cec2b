# Without an audio device the demo still starts, says so in one line on
# stderr, and the silent device's thread plays the music in step; it ends
# cleanly on SIGTERM. Under the ThreadSanitizer build this checks that thread
# against the main thread (a report would be more lines on stderr).
. "$(dirname "$0")/lib.bash"
rc=0
(cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver timeout -s TERM -k 5 4 "$ZOOT_BIN" \
   >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || { cat "$WORK/stderr"; fail "no audio device: exit status $rc"; }
diff <(expected_stdout) "$WORK/stdout" || fail "no audio device: console output differs"
[ "$(wc -l <"$WORK/stderr")" -eq 1 ] && grep -q "no audio device" "$WORK/stderr" \
  || { cat "$WORK/stderr"; fail "no audio device: expected one line saying so"; }
echo "ok: silent start"

# With no driver named, SDL probes the sound libraries, which print their own
# noise on stderr when there is no sound card: the demo keeps stderr to its
# one line (or none, on a machine that has a sound device).
rc=0
(cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy env -u SDL_AUDIODRIVER timeout -s TERM -k 5 3 "$ZOOT_BIN" \
   >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
[ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || { cat "$WORK/stderr"; fail "default audio: exit status $rc"; }
grep -v -q -x 'zoot: no audio device (.*); the music plays silently' "$WORK/stderr" \
  && { cat "$WORK/stderr"; fail "default audio: noise on stderr"; }
echo "ok: default audio driver, quiet stderr"
