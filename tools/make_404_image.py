#!/usr/bin/env python3
"""Draws home/kernel/images/404.bmp: the sheet shown in place of a missing one.

One pattern (an outlined 39 x 20 box) reading "404" in red on white, on a
black background, as a 24-bit BMP. Run: tools/make_404_image.py OUT.bmp
"""
import sys

from bmp24 import bmp

W, H = 44, 24
BACK, OUTLINE, PAPER, INK = (0, 0, 0), (255, 0, 255), (255, 255, 255), (220, 0, 0)

# 3 x 5 digits
DIGITS = {
    "4": ["1.1", "1.1", "111", "..1", "..1"],
    "0": ["111", "1.1", "1.1", "1.1", "111"],
}

pixels = [[BACK] * W for _ in range(H)]
for y in range(1, H - 1):
    for x in range(1, W - 2):
        edge = y in (1, H - 2) or x in (1, W - 3)
        pixels[y][x] = OUTLINE if edge else PAPER
for n, ch in enumerate("404"):
    for row, bits in enumerate(DIGITS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                for dy in range(2):
                    for dx in range(2):
                        pixels[7 + row * 2 + dy][8 + n * 10 + col * 2 + dx] = INK

with open(sys.argv[1], "wb") as f:
    f.write(bmp(pixels))
