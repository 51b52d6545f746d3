#!/usr/bin/env python3
"""Prints pixels of an xwd dump (24/32-bit TrueColor) as "x,y=RRGGBB"; for an
argument "x,y,WxH~RRGGBB" it prints "...=near" when some pixel of that box is
within 8 of the colour on each channel, else "...=none". With --png OUT
x,y,WxH first, that part of the screen is also written as a PNG.

usage: xwd_pixels.py FILE.xwd [--png OUT x,y,WxH] ARG ...
"""
import re
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, width, height = header[0], header[4], header[5]
byte_order, bits_per_pixel, bytes_per_line, colors = header[7], header[11], header[12], header[19]
start = size + colors * 12
step = bits_per_pixel // 8


def pixel(x, y):
    at = start + y * bytes_per_line + x * step
    return int.from_bytes(data[at:at + step], "little" if byte_order == 0 else "big") & 0xFFFFFF


def inside(x, y, w=1, h=1):
    return 0 <= x and 0 <= y and x + w <= width and y + h <= height


args = sys.argv[2:]
if args[:1] == ["--png"]:
    out, box = args[1], args[2]
    args = args[3:]
    x0, y0, w, h = (int(v) for v in re.split("[,x]", box))
    rows = b"".join(b"\0" + b"".join(pixel(x0 + x, y0 + y).to_bytes(3, "big") for x in range(w)) for y in range(h))
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

for arg in args:
    box = re.fullmatch(r"(\d+),(\d+),(\d+)x(\d+)~([0-9A-Fa-f]{6})", arg)
    if box:
        x0, y0, w, h = (int(v) for v in box.groups()[:4])
        want = int(box.group(5), 16)
        if not inside(x0, y0, w, h):
            print(f"{arg}=outside")
            continue
        near = any(all(abs((pixel(x, y) >> s & 255) - (want >> s & 255)) <= 8 for s in (0, 8, 16))
                   for y in range(y0, y0 + h) for x in range(x0, x0 + w))
        print(f"{arg}={'near' if near else 'none'}")
        continue
    x, y = (int(v) for v in arg.split(","))
    if not inside(x, y):
        print(f"{arg}=outside")
        continue
    print(f"{x},{y}={pixel(x, y):06X}")
