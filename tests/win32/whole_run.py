"""The whole Windows demo under wine, in real time, against the capture.

usage: whole_run.py EXE FOLDER CAPTURE WORK

Starts EXE with wine from WORK (a folder with no data/: the demo must find
its own beside it), on the X display in DISPLAY, and while it plays takes a
screenshot of its window every SHOT_EVERY seconds. The demo clock starts when
"Music init... done." reaches stdout. Meanwhile CAPTURE (zoot-capture, run in
FOLDER, on the same data) writes every frame at 60 a second.

Checks:
  - the demo exits by itself, with status 0, about as long after its start as
    the capture lasts (END_EARLY s before to END_LATE s after);
  - each screenshot is the frame enlarged by one whole factor, pixel by pixel
    (every k x k block one colour), with k the largest that fits the screen's
    1280x1024 with the window's title bar: 3;
  - the screenshot, scaled down, equals (at most EQUAL_PIXELS pixels apart)
    a capture frame drawn within WINDOW_S s of its moment, in at least one
    screenshot of each third of the run: the pictures, colours and pace of
    the demo. The window shows RGB565 pixels; wine widens them to 24 bits by
    repeating the high bits, a native X server by padding with zeros, so both
    are compared by their top 5-6-5 bits. (Measured: most screenshots of the
    slower scenes equal a capture frame to the pixel, while the moving ones,
    such as the rings, differ by a few per cent: a live frame falls between
    two captured ones.)

Writes stdout, stderr, the screenshots (shot-NNN.xwd) and shots.txt to WORK.
"""
import os
import subprocess
import sys
import time

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shots import frame_of  # noqa: E402

SHOT_EVERY = 3.0
WINDOW_S = 1.0
EQUAL_PIXELS = 77  # 0.1 % of the 320x240 frame
# The window closes this long before or after the capture's end: the live
# demo sees the end up to a buffer (46 ms) early, then the process ends.
END_EARLY, END_LATE = 1.0, 2.0
SCALE = 3
FPS = 60
W, H = 320, 240
MASK = np.array([0xF8, 0xFC, 0xF8], np.uint8)
STARTED = b'Music init... done.'


def fail(msg):
    print('FAIL: ' + msg, file=sys.stderr, flush=True)
    sys.exit(1)


def window_exists():
    return subprocess.run(['xwininfo', '-name', 'Zoot Ramble'], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def whole(name):
    """Whether the screenshot shows one whole frame, enlarged as it should be."""
    try:
        frame_of(name, SCALE, (W * SCALE, H * SCALE))
        return True
    except ValueError:
        return False


def main():
    exe, folder, capture, work = sys.argv[1:5]
    out_path, err_path = os.path.join(work, 'stdout'), os.path.join(work, 'stderr')
    with open(out_path, 'wb') as out, open(err_path, 'wb') as err:
        demo = subprocess.Popen(['timeout', '-k', '5', '600', 'wine', exe], cwd=work, stdout=out, stderr=err)
    deadline = time.monotonic() + 120
    while STARTED not in open(out_path, 'rb').read():
        if demo.poll() is not None or time.monotonic() > deadline:
            fail('the music did not start (exit status %s): %s' % (demo.poll(), open(err_path, 'rb').read()))
        time.sleep(0.005)
    start = time.monotonic()
    # The capture on the side, below the demo's priority: the demo mostly
    # sleeps between frames.
    frames_dir = os.path.join(work, 'capture')
    cap = subprocess.Popen(['nice', '-n', '10', capture, '-q', '--frames', frames_dir], cwd=folder)

    shots = []  # (file, seconds before, seconds after the screenshot)
    window_gone = None
    next_shot = SHOT_EVERY
    while demo.poll() is None:
        now = time.monotonic() - start
        if now >= next_shot and window_gone is None:
            name = os.path.join(work, 'shot-%03d.xwd' % len(shots))
            # The window is redrawn in strips while the screen is read: a
            # shot that caught a frame half drawn is taken again at once
            # (twice at most); the one kept is judged below.
            for attempt in range(3):
                a = time.monotonic() - start
                r = subprocess.run(['xwd', '-silent', '-name', 'Zoot Ramble', '-out', name], stderr=subprocess.DEVNULL)
                b = time.monotonic() - start
                if r.returncode != 0:
                    break
                if attempt == 2 or whole(name):
                    shots.append((name, a, b))
                    break
            next_shot += SHOT_EVERY
        if window_gone is None and not window_exists():
            window_gone = time.monotonic() - start
        time.sleep(0.1)
    ended = time.monotonic() - start
    rc = demo.returncode
    if cap.wait() != 0:
        fail('zoot-capture failed')
    if rc != 0:
        fail('exit status %d (124: it did not end by itself)' % rc)
    frames = len([f for f in os.listdir(frames_dir) if f.startswith('frame-')])
    length = frames / FPS
    gone = window_gone if window_gone is not None else ended
    print('ok: exit status 0 by itself; window gone %.2f s and process ended %.2f s after the start, '
          'the capture lasts %.2f s' % (gone, ended, length), flush=True)
    if not length - END_EARLY <= gone <= length + END_LATE:
        fail('the window closed %.2f s after the music started; the demo lasts %.2f s' % (gone, length))

    cache = {}

    def frame(i):
        if i not in cache:
            cache[i] = np.asarray(Image.open(os.path.join(frames_dir, 'frame-%06d.png' % i)).convert('RGB'))
        return cache[i]

    thirds = [0, 0, 0]
    report = []
    for name, a, b in shots:
        try:
            small = frame_of(name, SCALE, (W * SCALE, H * SCALE))
        except ValueError as e:
            fail(str(e))
        small = small & MASK
        lo, hi = max(0, int((a - WINDOW_S) * FPS)), min(frames - 1, int((b + WINDOW_S) * FPS) + 1)
        # The frames nearest the screenshot's moment first: the search ends
        # at the first equal one.
        mid = (a + b) / 2 * FPS
        best, best_i = W * H + 1, -1
        for i in sorted(range(lo, hi + 1), key=lambda i: abs(i - mid)):
            d = int((frame(i) != small).any(axis=2).sum())
            if d < best:
                best, best_i = d, i
            if best <= EQUAL_PIXELS:
                break
        equal = best <= EQUAL_PIXELS
        if equal:
            thirds[min(2, int(3 * a / length))] += 1
        report.append('%s at %.2f-%.2f s: best capture frame %d (%.3f s), %d pixels apart%s' %
                      (os.path.basename(name), a, b, best_i, best_i / FPS, best, ' (equal)' if equal else ''))
    with open(os.path.join(work, 'shots.txt'), 'w') as f:
        f.write('\n'.join(report) + '\n')
    print('ok: %d screenshots, equal to a capture frame within %.0f s: %d, %d and %d in the three thirds' %
          (len(shots), WINDOW_S, *thirds), flush=True)
    if min(thirds) == 0:
        print('\n'.join(report))
        fail('a third of the run with no screenshot equal to a capture frame within %.0f s' % WINDOW_S)


main()
