"""Measures the demo as a viewer sees and hears it, from captured frames and renders.

usage:
  viewer_checks.py clicks SONG.wav
      click blocks of a render (see count_clicks)
  viewer_checks.py ending SONG.wav SECONDS
      RMS of the last 0.5 s and 0.25 s before SECONDS (the demo's end) and after it
  viewer_checks.py dancer DATA_DIR TABLE
      CIELAB differences of the dancer's colours to the star colours and the
      background, against the dancer scene's rule
  viewer_checks.py frames RAW FPS FIRST STEP FONT TABLE [OPENING_S] [-v]
      per frame of a raw capture (320x240 RGB frames; frame k drawn at
      (FIRST + k * STEP) * 1000 / FPS ms): the colours of the picture area
      and the contrast of every text found on it (-v: every frame; OPENING_S:
      the opening's frames, those before OPENING_S seconds, are checked)
  viewer_checks.py captions DIR FONT TABLE
      the caption frames of zoot-capture --captions DIR (NN-SCENE-TEXT.png):
      each must show its text, whose contrast is printed
TABLE is the scene table as `zoot-capture --scene-table json` prints it: the
texts, their places and colours, and the asset rules come from there.
Each command prints its figures; with --check it also exits with status 1
when a figure misses its target.
"""
import json
import os
import array
import math
import sys
import wave

# ---------------------------------------------------------------- sound

def read_wav(path):
    w = wave.open(path)
    assert w.getsampwidth() == 2 and w.getnchannels() == 1, f"{path}: not 16-bit mono"
    a = array.array('h', w.readframes(w.getnframes()))
    if sys.byteorder != 'little':
        a.byteswap()
    return a, w.getframerate()


def count_clicks(a, block=441, ratio=12.0, floor=0.2, target_rms_db=-14.3, gain=None):
    """Counts 10 ms blocks that hold a click.

    The render is scaled to target_rms_db RMS; in every block of `block`
    samples the first differences |x[n] - x[n-1]| are taken, and the block
    counts when one difference is more than `ratio` times the block's mean
    difference and above `floor` of full scale. `gain` replaces the
    normalisation. Returns (count, first sample of each counted block).
    """
    n = len(a)
    rms = math.sqrt(sum(v * v for v in a) / n) / 32768.0 if n else 0
    if gain is None:
        gain = 10 ** (target_rms_db / 20) / rms if rms > 0 else 1.0
    limit = floor * 32768.0 / gain  # the full-scale floor in raw sample units
    hits = []
    prev = a[0] if n else 0
    for start in range(0, n - block + 1, block):
        d = [abs(v - p) for v, p in zip(a[start:start + block], [prev] + list(a[start:start + block - 1]))]
        prev = a[start + block - 1]
        mean = sum(d) / block
        top = max(d)
        if top > limit and top > ratio * mean:
            hits.append(start)
    return len(hits), hits


def rms_db(a, lo, hi):
    seg = a[max(0, lo):max(0, hi)]
    if not seg:
        return -200.0
    r = math.sqrt(sum(v * v for v in seg) / len(seg))
    return 20 * math.log10(r / 32768.0) if r > 0 else -200.0


# ---------------------------------------------------------------- colour

def lin(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(l1, l2):
    hi, lo = max(l1, l2), min(l1, l2)
    return (hi + 0.05) / (lo + 0.05)


def lab(rgb):
    r, g, b = (lin(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e(c1, c2):
    """CIE76 colour difference."""
    return math.dist(lab(c1), lab(c2))


def shown(rgb):
    """A colour as the 16-bit screen shows it on a 24-bit display."""
    r, g, b = rgb
    return r & 0xf8, g & 0xfc, b & 0xf8


# ---------------------------------------------------------------- pictures

def read_cgm(path):
    """Colour table (index -> rgb) and the fill colours used, of a clear-text CGM."""
    text = open(path).read()
    colours, used = {}, set()
    at = text.find('colrtable')
    if at >= 0:
        end = text.find(';', at)
        nums = text[at + len('colrtable'):end].split()
        first = int(nums[0])
        vals = [int(v) for v in nums[1:]]
        for i in range(len(vals) // 3):
            colours[first + i] = tuple(vals[3 * i:3 * i + 3])
    for part in text.split(';'):
        w = part.split()
        if len(w) == 2 and w[0] == 'fillcolr':
            used.add(int(w[1]))
    return colours, used


def dancer(data):
    """The dancer's own colours (both poses, in pose A's palette) against the
    star colours and the scene's white background."""
    pal, used_a = read_cgm(f"{data}/strutter.cgm")
    _, used_b = read_cgm(f"{data}/strutterblk.cgm")
    star = set()
    for s in ('stara', 'stara2'):
        star |= read_cgm(f"{data}/{s}.cgm")[1]
    refs = {f"star {k}": shown(pal[k]) for k in sorted(star)}
    refs['background'] = shown((255, 255, 255))
    worst = None
    rows = []
    for k in sorted(used_a | used_b):
        if k in star:
            rows.append((k, pal[k], 0.0, 'is a star colour'))
            worst = 0.0
            continue
        d, name = min((delta_e(shown(pal[k]), c), n) for n, c in refs.items())
        rows.append((k, pal[k], d, name))
        worst = d if worst is None else min(worst, d)
    return rows, worst


# ---------------------------------------------------------------- frames

CHARSET = "abcdefghijklmnopqrstuvwxyz1234567890!'"
WHITE, BLACK = shown((255, 255, 255)), (0, 0, 0)


def prefixes(text):
    return [text[:n] for n in range(1, len(text) + 1)]


def read_table(path):
    return json.load(open(path))


def table_texts(table):
    """The texts of the scene table: (scene number, candidates (the longest
    one found wins; a typed text by its prefixes), x, y, centred, body colour,
    name)."""
    out = []
    for n, scene in enumerate(table['scenes'], 1):
        for t in scene['texts']:
            words = [w for w in t['words'] if w.strip()]
            cands = sum((prefixes(w) for w in words), []) if t['show'] == 'typed' else words
            out.append((n, cands, t['x'], t['y'], 1 if t['centred'] else 0, shown(tuple(t['rgb'])),
                        words[0] if len(words) == 1 else f"{scene['name']} words"))
    return out


def rule_failed(rule, what):
    print(f"rule '{rule}': {what} (see docs/content.md#asset-rules)")


def text_marks(font, text, x, y, centre, ms):
    """Screen pixels of a text as the writer leaves them: {(x, y): 'b' body or 's' shading}."""
    n = len(text)
    if centre:
        x, y = x - (11 * n + 4), y - 16
    phase = ms // 140
    marks = {}
    for i, ch in enumerate(text):
        j = CHARSET.find(ch)
        if j < 0:
            continue
        f = (i + phase) % 3
        base = 40960 * f + 10240 * (j // 10) + 32 * (j % 10)
        for row in range(32):
            line = font[base + row * 320:base + row * 320 + 28]
            for col, v in enumerate(line):
                if v == 255:
                    continue
                marks[(x + 22 * i + col, y + row)] = 'b' if v == 0 else 's'
    return marks


def text_contrast(frame, font, text, x, y, centre, ms, body_rgb):
    """(share of body pixels in the body colour, contrast of the body against
    the mean luminance of the pixels touching it, share of those pixels that
    reach 3:1 on their own), or None when the text is not on the frame."""
    marks = text_marks(font, text, x, y, centre, ms)
    body = [p for p, k in marks.items() if k == 'b']
    if not body:
        return None
    px = lambda p: tuple(frame[((p[1] + 20) * 320 + p[0]) * 3:((p[1] + 20) * 320 + p[0]) * 3 + 3])
    hit = {p for p in body if px(p) == body_rgb}
    share = len(hit) / len(body)
    if share < 0.9:
        return None
    edge = set()
    for (bx, by) in hit:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                q = (bx + dx, by + dy)
                if q not in hit and 0 <= q[0] < 320 and 0 <= q[1] < 200 and marks.get(q) != 'b':
                    edge.add(q)
    # A text of the body colour's own over a field of that colour is no text
    # at all: another scene's plain background that happens to match.
    if sum(1 for q in edge if px(q) != body_rgb) < len(edge) / 2:
        return None
    lb = luminance(body_rgb)
    lums = [luminance(px(q)) for q in edge]
    mean = sum(lums) / len(lums)
    ok = sum(1 for l in lums if contrast(lb, l) >= 3.0) / len(lums)
    return share, contrast(lb, mean), ok


# The opening scene's own colours: its background (127), the background's
# shade (255), the white text (126) and entry 0's shade (128). Everything else
# on its frames is a colour of the picture (or a picture colour's shade).
OPENING_SCENE_COLOURS = {bytes(shown(c)) for c in [(255, 150, 150), (255, 200, 200), (255, 255, 255), (100, 90, 90)]}


def colour_stats(frame, exclude=frozenset()):
    """Number of colours covering at least 0.2 % of the 320x200 picture area
    and the largest share of one colour, leaving out the colours in `exclude`."""
    counts = {}
    area = frame[20 * 960:220 * 960]
    for i in range(0, len(area), 3):
        c = area[i:i + 3]
        counts[c] = counts.get(c, 0) + 1
    total = 64000
    mine = {c: v for c, v in counts.items() if c not in exclude}
    big = [v for v in mine.values() if v >= 0.002 * total]
    return len(big), (max(mine.values()) / total if mine else 0.0)


def frames(raw, fps, first, step, fontpath, texts, scenes=None):
    font = open(fontpath, 'rb').read()
    data = open(raw, 'rb').read()
    size = 320 * 240 * 3
    out = []
    for k in range(len(data) // size):
        frame = data[k * size:(k + 1) * size]
        idx = first + k * step
        ms = idx * 1000 // fps
        ncol, top = colour_stats(frame)
        pcol, ptop = colour_stats(frame, OPENING_SCENE_COLOURS)
        found = []
        for scene, cands, x, y, centre, rgb, _ in texts:
            if scenes and scene not in scenes:
                continue
            best = None
            for t in cands:
                r = text_contrast(frame, font, t, x, y, centre, ms, rgb)
                if r and (best is None or len(t) >= len(best[0])):
                    best = (t, r)
            if best:
                found.append((scene, best[0], best[1]))
        out.append((ms, ncol, top, found, pcol, ptop))
    return out


def captions(folder, fontpath, texts):
    """Per caption frame: (file, the text, the contrast found or None)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
    import png_info
    font = open(fontpath, 'rb').read()
    out = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.png'):
            continue
        w, h, rows = png_info.read(os.path.join(folder, name))
        assert (w, h) == (320, 240), f"{name}: {w}x{h}, expected a 320x240 frame (--scale 1)"
        frame = b''.join(rows)
        scene = int(name[:2])
        best = None
        for n, cands, x, y, centre, rgb, _ in texts:
            if n != scene:
                continue
            for t in cands:
                if name[:-4].endswith('-' + ''.join(c if c.isalnum() else '_' for c in t)):
                    # The font's three frames: the one the caption was written in.
                    for ms in (0, 140, 280):
                        r = text_contrast(frame, font, t, x, y, centre, ms, rgb)
                        if r and (best is None or r[1] > best[1][1]):
                            best = (t, r)
                    if best is None:
                        best = (t, None)
        out.append((name, best[0] if best else None, best[1] if best else None))
    return out


# ---------------------------------------------------------------- main

def main(argv):
    check = '--check' in argv
    verbose = '-v' in argv
    argv = [a for a in argv if a not in ('--check', '-v')]
    if len(argv) < 2:
        print(__doc__)
        return 2
    cmd, bad = argv[1], False
    if cmd == 'clicks':
        a, sr = read_wav(argv[2])
        n, hits = count_clicks(a)
        print(f"clicks: {n} blocks in {len(a) / sr:.1f} s")
        limit = int(argv[3]) if len(argv) > 3 else 100
        bad = n >= limit
    elif cmd == 'ending':
        a, sr = read_wav(argv[2])
        end = int(round(float(argv[3]) * sr))
        last05, last025 = rms_db(a, end - sr // 2, end), rms_db(a, end - sr // 4, end)
        print(f"ending at {end / sr:.2f} s: RMS of the last 0.5 s {last05:.1f} dBFS, "
              f"last 0.25 s {last025:.1f} dBFS, next 0.5 s {rms_db(a, end, end + sr // 2):.1f} dBFS")
        bad = last05 >= -35
    elif cmd == 'dancer':
        rows, worst = dancer(argv[2])
        limit = next(sc['rules']['min_star_distance'] for sc in read_table(argv[3])['scenes']
                     if sc['name'] == 'dancer')
        for k, rgb, d, name in rows:
            print(f"dancer colour {k} {rgb}: nearest {name}, delta E {d:.1f}")
        print(f"dancer: smallest delta E {worst:.1f}")
        bad = worst < limit
        if bad:
            rule_failed('star distance', f"the dancer's colours come within delta E {worst:.1f} of the stars "
                        f"or the background, the scene asks for {limit}")
    elif cmd == 'captions':
        found = captions(argv[2], argv[3], table_texts(read_table(argv[4])))
        for name, text, r in found:
            if r:
                print(f"{name}: {text!r} {r[1]:.2f}:1 ({100 * r[2]:.0f} % of edge pixels >= 3:1)")
            else:
                print(f"{name}: {text!r} not found on the frame")
                bad = True
        print(f"captions: {len(found)} frames, {sum(1 for f in found if f[2])} show their text")
        bad = bad or not found
    elif cmd == 'frames':
        # The opening check looks for the opening's texts only.
        texts = table_texts(read_table(argv[7]))
        res = frames(argv[2], int(argv[3]), int(argv[4]), int(argv[5]), argv[6], texts,
                     {1} if len(argv) > 8 else None)
        for ms, ncol, top, found, _, _ in res:
            shown_texts = "; ".join(f"{t!r} {c:.2f}:1 ({100 * ok:.0f} % of edge pixels >= 3:1)"
                                    for _, t, (share, c, ok) in found)
            if verbose:
                print(f"{ms / 1000:7.2f} s  colours {ncol:3d}  largest {100 * top:5.1f} %  {shown_texts}")
        # Per text of the timeline: the median and lowest contrast over the frames that show it.
        for scene, cands, _, _, _, _, name in texts:
            cs = sorted(c for _, _, _, found, _, _ in res for s, t, (_, c, _) in found
                        if scene == s and t in cands)
            if cs:
                print(f"text {name!r}: {len(cs)} frames, contrast median {cs[len(cs) // 2]:.2f}:1, "
                      f"lowest {cs[0]:.2f}:1")
        if len(argv) > 8:
            # The opening's frames: all colours on the screen, and the picture's
            # own colours (without the scene's background and text colours).
            opening = [r for r in res if r[0] < float(argv[8]) * 1000]
            few, big = min(r[1] for r in opening), max(r[2] for r in opening)
            pfew, pbig = min(r[4] for r in opening), max(r[5] for r in opening)
            strict = sum(1 for r in opening if r[1] < 4 or r[2] > 0.7)
            bad_frames = sum(1 for r in opening if r[4] < 4 or r[5] > 0.7)
            print(f"opening: {len(opening)} frames; all colours: fewest {few}, largest share {100 * big:.1f} %, "
                  f"{strict} frames with fewer than 4 or one over 70 %; picture colours: fewest {pfew}, "
                  f"largest share {100 * pbig:.1f} %, {bad_frames} frames with fewer than 4 or one over 70 %")
            bad = bad_frames > 0
    else:
        print(__doc__)
        return 2
    return 1 if (check and bad) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
