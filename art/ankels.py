#!/usr/bin/env python3
"""Writes art/ankels.svg, the opening picture: two legs in dark polka-dot stockings
and red high heels on a dance floor (the project's own art, CC0).

The opening scene starts on a close-up ten times the picture's size and
shrinks it: the dots, the shading along the legs' edges and the highlights
are sized so that the middle of the front leg shows several colours at the
closest zoom, and the dots still read at the smallest.

    python3 art/ankels.py > art/ankels.svg
"""
import math

# The leg's outline: cubic Bezier segments and lines from the top edge down to
# the heel and back up (viewBox units, 200 x 200).
LEG = [
    ('M', (86, 0)),
    ('C', (80, 40), (72, 70), (76, 100)),
    ('C', (79, 125), (92, 140), (95, 156)),
    ('L', (99, 174)), ('L', (150, 190)), ('L', (163, 185)),
    ('C', (144, 176), (124, 168), (113, 155)),
    ('C', (110, 138), (113, 116), (117, 96)),
    ('C', (121, 70), (125, 38), (126, 0)),
]
LEG_D = ("M86 0 C80 40 72 70 76 100 C79 125 92 140 95 156 L99 174 L150 190 L163 185 "
         "C144 176 124 168 113 155 C110 138 113 116 117 96 C121 70 125 38 126 0 Z")
SHOE_D = ("M92 150 C88 164 89 174 95 177 L100 177 L103 196 L107 196 L107 179 C126 178 142 188 166 194 "
          "C176 196 182 191 177 186 C170 181 160 179 150 178 C140 180 124 177 110 170 C103 166 100 160 99 150 Z")


def bezier(p0, p1, p2, p3, n=24):
    return [tuple((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t * t * c + t ** 3 * d
                  for a, b, c, d in zip(p0, p1, p2, p3)) for t in (k / n for k in range(1, n + 1))]


def outline():
    pts = []
    for seg in LEG:
        if seg[0] in ('M', 'L'):
            pts.append(seg[1])
        else:
            pts += bezier(pts[-1], *seg[1:])
    return pts


def inside(p, poly):
    x, y = p
    c = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            c = not c
    return c


def edge_distance(p, poly):
    best = 1e9
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((p[0] - x1) * dx + (p[1] - y1) * dy) / (dx * dx + dy * dy or 1)))
        best = min(best, math.hypot(p[0] - x1 - t * dx, p[1] - y1 - t * dy))
    return best


def fmt(pts):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)


def band(edge, width, y0, y1):
    """A strip along one edge of the leg: the edge's points between y0 and y1
    and the same points moved `width` units into the leg."""
    side = [p for p in edge if y0 <= p[1] <= y1]
    return side + [(x + width, y) for x, y in reversed(side)]


def leg(colours, dx=0.0, dy=0.0):
    skin, shade, light, dot_a, dot_b, shoe, sole, heel = colours
    poly = outline()
    left = poly[:49]                       # the first two curves: the leg's left (outer) edge
    right = list(reversed(poly[-48:]))     # the last two curves, top to bottom: the inner edge
    out = [f'<g transform="translate({dx},{dy})">',
           f'  <path fill="{skin}" d="{LEG_D}"/>',
           f'  <polygon fill="{shade}" points="{fmt(band(left, 7, 0, 150))}"/>',
           f'  <polygon fill="{shade}" points="{fmt(band(right, -4, 0, 150))}"/>']
    # Polka dots in two colours on a staggered grid, each wholly inside the leg.
    for j in range(0, 17):
        y = 4 + 9 * j
        for i in range(-1, 8):
            x = 70 + 10 * i + (5 if j % 2 else 0)
            r = 3.4 if (i + j) % 3 else 2.4
            if inside((x, y), poly) and edge_distance((x, y), poly) > r + 1.5:
                out.append(f'  <circle cx="{x}" cy="{y}" r="{r}" fill="{dot_a if j % 2 else dot_b}"/>')
    # Highlights down the shin, over the dots.
    out.append(f'  <path fill="{light}" d="M110 6 C113 40 112 78 105 108 C108 78 108 40 106 6 Z"/>')
    out.append(f'  <path fill="{light}" d="M84 112 C86 126 91 138 95 150 C89 140 84 128 82 112 Z"/>')
    out.append(f'  <path fill="{shoe}" d="{SHOE_D}"/>')
    out.append(f'  <path fill="{heel}" d="M100 177 L103 196 L107 196 L107 179 Z"/>')
    out.append(f'  <path fill="{sole}" d="M107 179 C126 178 142 188 166 194 C176 196 182 191 180 189 '
               f'C176 192 170 192 164 191 C142 186 126 180 107 181 Z"/>')
    out.append(f'  <path fill="#ff7a8a" d="M150 182 C158 183 166 185 172 188 C166 187 158 185 150 182 Z"/>')
    out.append('</g>')
    return out


def main():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">',
             '  <!-- Zoot Ramble opening picture: two legs in dark polka-dot stockings and red high heels on a '
             'dance floor. Original art of the project (CC0); written by art/ankels.py. -->',
             '  <rect x="0" y="183" width="200" height="17" fill="#7a2e4a"/>',
             '  <rect x="0" y="183" width="200" height="3" fill="#a8456a"/>']
    # Dance floor tiles.
    for i in range(10):
        if i % 2:
            lines.append(f'  <rect x="{20 * i}" y="186" width="20" height="14" fill="#5c2038"/>')
    lines.append('  <ellipse cx="100" cy="191" rx="62" ry="4" fill="#3e1426"/>')
    # The back leg, in the shade, then the front one.
    lines += ['  ' + l for l in leg(("#3a1426", "#2a0c1a", "#8c4a64", "#c0506a", "#b89a84",
                                      "#a0041e", "#3e1426", "#5c0010"), -40, -5)]
    lines += ['  ' + l for l in leg(("#4e1c34", "#38122a", "#b0607e", "#ff7a8a", "#f3d9bf",
                                      "#dd2e44", "#292f33", "#292f33"))]
    lines.append('</svg>')
    print("\n".join(lines))


main()
