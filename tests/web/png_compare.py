#!/usr/bin/env python3
"""png_compare.py A.png B.png: 0 when the two 8-bit RGB(A) screenshots hold the
same pixels; otherwise 1 after naming the first differing pixels."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    at, idat = 8, b''
    while at < len(data):
        n, = struct.unpack('>I', data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b'IHDR':
            width, height, depth, color, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or color not in (2, 6) or interlace:
                sys.exit(f'{path}: only 8-bit RGB or RGBA without interlacing')
        elif kind == b'IDAT':
            idat += body
    raw, bpp = zlib.decompress(idat), 3 if color == 2 else 4
    stride, rows, prev, i = width * bpp, [], bytearray(width * bpp), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return (width, height, bpp), rows


def main():
    args = sys.argv[1:]
    (shape_a, a), (shape_b, b) = pixels(args[0]), pixels(args[1])
    if shape_a != shape_b:
        print(f'sizes differ: {shape_a} and {shape_b}')
        return 1
    width, _, bpp = shape_a
    worst, differing = 0, []
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for x in range(width):
            pa, pb = ra[x * bpp:x * bpp + bpp], rb[x * bpp:x * bpp + bpp]
            if pa != pb:
                worst = max(worst, max(abs(i - j) for i, j in zip(pa, pb)))
                differing.append(f'{x},{y}: {pa.hex()} and {pb.hex()}')
    if differing:
        print(f'{len(differing)} pixels differ (by at most {worst}): ' + '; '.join(differing[:8]))
    return 1 if differing else 0


sys.exit(main())
