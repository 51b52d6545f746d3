#!/usr/bin/env python3
"""Prints pixels of an xwd dump (24/32-bit TrueColor) as "x,y=RRGGBB".

usage: xwd_pixels.py FILE.xwd x,y ...
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, width, height = header[0], header[4], header[5]
byte_order, bits_per_pixel, bytes_per_line, colors = header[7], header[11], header[12], header[19]
start = size + colors * 12
step = bits_per_pixel // 8
for arg in sys.argv[2:]:
    x, y = (int(v) for v in arg.split(","))
    if not (0 <= x < width and 0 <= y < height):
        print(f"{arg}=outside")
        continue
    raw = data[start + y * bytes_per_line + x * step:start + y * bytes_per_line + x * step + step]
    value = int.from_bytes(raw, "little" if byte_order == 0 else "big")
    print(f"{x},{y}={value & 0xFFFFFF:06X}")
