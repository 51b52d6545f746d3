#!/usr/bin/env python3
"""Draws the player's icon: packaging/icons/mevok-SIZE.png at 48, 128 and 256 pixels.

A rounded night-blue square with a few stars, a ringed planet and a silver ship
climbing on an orange flame, as 8-bit RGBA PNG. Each pixel is the mean of 4 x 4
samples, so the edges are smooth at every size.
Run: tools/make_icon.py [OUT-FOLDER]   (default: packaging/icons beside this folder)
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 128, 256)
SUB = 4  # samples per pixel along each axis

TOP, BOTTOM = (18, 22, 64), (70, 34, 110)
STARS = ((0.22, 0.20, 0.018), (0.80, 0.16, 0.014), (0.68, 0.34, 0.010), (0.15, 0.58, 0.012),
         (0.86, 0.62, 0.016), (0.36, 0.86, 0.010), (0.55, 0.12, 0.009))
PLANET, RING = (236, 150, 64), (250, 214, 150)
HULL, SHADE, WINDOW, FLAME, CORE = (226, 232, 240), (150, 160, 184), (64, 170, 240), (250, 120, 30), (255, 230, 120)


def rounded_square(x, y, r=0.2):
    """Whether (x, y) lies inside the unit square with corners of radius r."""
    dx = max(r - x, 0, x - (1 - r))
    dy = max(r - y, 0, y - (1 - r))
    return dx * dx + dy * dy <= r * r


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def colour_at(x, y):
    """The colour (r, g, b) at a point of the unit square, or None outside it."""
    if not rounded_square(x, y):
        return None
    t = y
    c = tuple(round(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3))
    for sx, sy, sr in STARS:
        if (x - sx) ** 2 + (y - sy) ** 2 <= sr * sr:
            c = (255, 255, 230)
    # The planet, low on the left, with a tilted ring in front of it.
    px, py, pr = 0.30, 0.72, 0.15
    u, v = x - px, y - py
    ru = u * math.cos(0.35) + v * math.sin(0.35)
    rv = -u * math.sin(0.35) + v * math.cos(0.35)
    ring = 0.045 <= (ru / 0.27) ** 2 + (rv / 0.07) ** 2 - 0.955 <= 0.11 + 0.045
    if u * u + v * v <= pr * pr and not (ring and rv > 0):
        light = max(0.55, 1.0 - 0.6 * math.hypot(u + 0.06, v + 0.06) / pr)
        c = tuple(round(k * light) for k in PLANET)
    if ring and (rv > 0 or u * u + v * v > pr * pr):
        c = RING
    # The ship: a flame under a hull with fins and a window, slightly tilted.
    sx, sy = x - 0.62, y - 0.50
    a = -0.30
    hx = sx * math.cos(a) - sy * math.sin(a)
    hy = sx * math.sin(a) + sy * math.cos(a)
    if in_triangle(hx, hy, (-0.07, 0.20), (0.07, 0.20), (0.0, 0.40)):
        c = CORE if abs(hx) < 0.035 and hy < 0.30 else FLAME
    if in_triangle(hx, hy, (-0.16, 0.22), (-0.07, 0.02), (-0.07, 0.22)) or \
       in_triangle(hx, hy, (0.16, 0.22), (0.07, 0.02), (0.07, 0.22)):
        c = SHADE
    if abs(hx) <= 0.08 and -0.12 <= hy <= 0.21 or (hx / 0.08) ** 2 + ((hy + 0.12) / 0.22) ** 2 <= 1 and hy < -0.12:
        c = HULL if hx < 0.03 else SHADE
    if hx * hx + (hy + 0.06) ** 2 <= 0.038 ** 2:
        c = WINDOW
    return c


def draw(size):
    """Rows of (r, g, b, a) pixels."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc, hits = [0, 0, 0], 0
            for j in range(SUB):
                for i in range(SUB):
                    c = colour_at((px + (i + 0.5) / SUB) / size, (py + (j + 0.5) / SUB) / size)
                    if c:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits:
                row.append(tuple(round(v / hits) for v in acc) + (round(255 * hits / (SUB * SUB)),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    """RGBA rows as PNG bytes."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def made_files():
    """{file name: PNG bytes} for every size."""
    return {'mevok-%d.png' % size: png(draw(size)) for size in SIZES}


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'packaging', 'icons')
    os.makedirs(out, exist_ok=True)
    for name, data in made_files().items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
