"""Writes rows of (r, g, b) pixels as an uncompressed 24-bit BMP, bottom row first."""
import struct


def bmp(pixels):
    h, w = len(pixels), len(pixels[0])
    row_size = (w * 3 + 3) // 4 * 4
    data = bytearray()
    for y in reversed(range(h)):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        data += row + b'\0' * (row_size - len(row))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)
