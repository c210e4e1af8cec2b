"""Screenshots of the demo's window (xwd files) as the frames they show.

    python3 shots.py FILE.xwd K WxH   checks that FILE, a window of WxH,
                                     shows the 320x240 frame enlarged K
                                     times pixel by pixel, centred on black

whole_run.py reads them with frame_of().
"""
import subprocess
import sys

import numpy as np

W, H = 320, 240


def read_xwd(path):
    """The picture as a height x width x 3 array of bytes."""
    size = subprocess.run(['identify', '-format', '%w %h', path], stdout=subprocess.PIPE, check=True).stdout
    w, h = map(int, size.split())
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3)


def frame_of(path, k, size=None):
    """The 320x240 frame that the screenshot shows enlarged k times, centred,
    with black around it; raises ValueError when it shows no such thing, or
    when the window is not `size` (width, height) if given."""
    big = read_xwd(path)
    h, w = big.shape[:2]
    if size and (w, h) != size:
        raise ValueError('%s: the window is %dx%d, expected %dx%d' % (path, w, h, *size))
    if w < W * k or h < H * k:
        raise ValueError('%s is %dx%d, smaller than the frame enlarged %d times' % (path, w, h, k))
    x, y = (w - W * k) // 2, (h - H * k) // 2
    inner = big[y:y + H * k, x:x + W * k]
    around = big.copy()
    around[y:y + H * k, x:x + W * k] = 0
    if around.any():
        raise ValueError('%s: not black around the frame' % path)
    small = inner[::k, ::k]
    for dy in range(k):
        for dx in range(k):
            if not (inner[dy::k, dx::k] == small).all():
                raise ValueError('%s: not the frame enlarged %d times pixel by pixel' % (path, k))
    return small


if __name__ == '__main__':
    try:
        frame_of(sys.argv[1], int(sys.argv[2]), tuple(map(int, sys.argv[3].split('x'))))
    except ValueError as e:
        print('FAIL: %s' % e, file=sys.stderr)
        sys.exit(1)
