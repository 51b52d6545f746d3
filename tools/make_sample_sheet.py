#!/usr/bin/env python3
"""Draws home/Usr/images/ball.bmp, the sample game's pattern sheet.

A black sheet with one outlined 16 x 16 pattern: an orange ball with a light
spot, on the outline's colour (magenta), which is the pattern's transparent
colour. Run: tools/make_sample_sheet.py OUT.bmp
"""
import struct
import sys

# The scan needs background on two columns and rows after the outline.
W, H, SIZE = 22, 22, 16
BACK, KEY = (0, 0, 0), (255, 0, 255)
pixels = [[BACK] * W for _ in range(H)]
for y in range(1, SIZE + 3):
    for x in range(1, SIZE + 3):
        pixels[y][x] = KEY
for y in range(SIZE):
    for x in range(SIZE):
        dx, dy = x - 7.5, y - 7.5
        if dx * dx + dy * dy <= 7.6 * 7.6:
            spot = (x - 5) ** 2 + (y - 5) ** 2 <= 5
            pixels[y + 2][x + 2] = (255, 240, 200) if spot else (240, 130, 20)

row_size = (W * 3 + 3) // 4 * 4
data = bytearray()
for y in reversed(range(H)):
    row = bytearray()
    for r, g, b in pixels[y]:
        row += bytes((b, g, r))
    data += row + b"\0" * (row_size - len(row))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(header + info + data)
