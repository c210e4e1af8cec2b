# SIGTERM and SIGINT at many moments of a run (while the assets load, while
# SDL starts, during the wait for the music, in the frame loop), with an audio
# device and without one (the silent device's own thread). Each time both come
# back to back, the second while the first is still pending on the main
# thread: that is when the kernel hands a signal to any other thread that does
# not block it (as when `timeout` signals a process and then its group). Each run ends
# cleanly with status 0 and its complete console output, or, when the signal
# beat the handler's installation, dies of the signal; and stderr never holds
# anything but the no-audio-device line. In the ThreadSanitizer build this is
# the check that a signal never lands on a thread the demo started.
. "$(dirname "$0")/lib.bash"
runs=0
for audio in dummy no-such-driver; do
  for i in $(seq 0 11); do
    for sig in TERM INT; do
      # 0 to 1.725 s after the start, in steps of 75 ms.
      ms=$((i * 150))
      [ "$sig" = INT ] && ms=$((ms + 75))
      delay=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
      (cd "$ZOOT_SRC" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=$audio exec "$ZOOT_BIN" \
         >"$WORK/stdout" 2>"$WORK/stderr") &
      pid=$!
      sleep "$delay"
      other=INT
      [ "$sig" = INT ] && other=TERM
      kill -s "$sig" "$pid" 2>/dev/null || true
      kill -s "$other" "$pid" 2>/dev/null || true
      for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        fail "$audio, SIG$sig after $delay s: still running 30 s later"
      fi
      rc=0
      wait "$pid" || rc=$?
      what="$audio audio, SIG$sig and SIG$other after $delay s"
      case $rc in
        0) diff <(expected_stdout) "$WORK/stdout" >/dev/null || { cat "$WORK/stdout"; fail "$what: console output differs"; } ;;
        130|143) ;; # the signal came before the handler was installed
        *) cat "$WORK/stderr"; fail "$what: exit status $rc" ;;
      esac
      if [ "$audio" = dummy ]; then
        [ ! -s "$WORK/stderr" ] || { cat "$WORK/stderr"; fail "$what: stderr not empty"; }
      else
        grep -v -q -x 'zoot: no audio device (.*); the music plays silently' "$WORK/stderr" \
          && { cat "$WORK/stderr"; fail "$what: unexpected lines on stderr"; }
      fi
      runs=$((runs + 1))
    done
  done
done
echo "ok: $runs runs stopped by a signal"
