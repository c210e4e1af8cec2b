"""What the Windows demo played through waveOut against the capture's sound.

usage: played_check.py PLAYED.raw CAPTURE.wav

PLAYED is what an ALSA file device below wine's sound driver received
(signed 16-bit mono at 44100 a second): the demo's own samples, exactly as
the capture renders them, from the music's first sample on. Wine fills the
device with silence whenever its queue runs dry (at the start, and on a busy
machine), and the paused device plays silence before the music: runs of
zeros where the capture has none are skipped. Checks that at least
MIN_SECONDS of music came through, and that every sample played matches.
"""
import sys
import wave

import numpy as np

MIN_SECONDS = 3


def main():
    played = np.fromfile(sys.argv[1], dtype='<i2')
    with wave.open(sys.argv[2]) as w:
        if (w.getnchannels(), w.getsampwidth()) != (1, 2):
            sys.exit('FAIL: the capture is not 16-bit mono')
        rate = w.getframerate()
        cap = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')
    i = j = 0
    inserted = 0
    while i < len(played) and j < len(cap):
        # The matching run from here, at once.
        n = min(len(played) - i, len(cap) - j)
        diff = np.flatnonzero(played[i:i + n] != cap[j:j + n])
        if len(diff) == 0:
            i, j = i + n, j + n
            break
        i, j = i + diff[0], j + diff[0]
        if played[i] != 0:
            sys.exit('FAIL: sample %d played differs from the capture\'s sample %d (%d, expected %d)' %
                     (i, j, played[i], cap[j]))
        zeros = np.flatnonzero(played[i:] != 0)
        run = zeros[0] if len(zeros) else len(played) - i
        i += run
        inserted += run
    if j < MIN_SECONDS * rate:
        sys.exit('FAIL: only %.2f s of the music were played' % (j / rate))
    print('ok: %.2f s of music played through waveOut, every sample the capture\'s (%.2f s of silence '
          'between)' % (j / rate, inserted / rate))


main()
