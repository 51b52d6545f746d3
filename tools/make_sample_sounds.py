#!/usr/bin/env python3
"""Writes the sample game's sound files into home/Usr: the bounce effect
(bounce.wav, 8-bit 22050 Hz) and its music (music.wbr, compiled from
tools/examples/sample_game.mml).

usage: make_sample_sounds.py
"""
import math
import os
import struct
import sys

import mml2wbr

HERE = os.path.dirname(os.path.abspath(__file__))
USR = os.path.join(HERE, '..', 'home', 'Usr')


def bounce_wav():
    rate, frames = 22050, 2200
    data = bytearray()
    for i in range(frames):
        t = i / rate
        pitch = 880 - 500 * t / (frames / rate)    # a falling blip
        level = math.exp(-6 * t / (frames / rate))
        data.append(max(0, min(255, int(128 + 100 * level * math.sin(2 * math.pi * pitch * t)))))
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate, 1, 8)
    return header + b'data' + struct.pack('<I', len(data)) + bytes(data)


def main():
    with open(os.path.join(USR, 'bounce.wav'), 'wb') as f:
        f.write(bounce_wav())
    with open(os.path.join(HERE, 'examples', 'sample_game.mml'), encoding='utf-8') as f:
        music = mml2wbr.compile_mml(f.read())
    with open(os.path.join(USR, 'music.wbr'), 'wb') as f:
        f.write(music)
    return 0


if __name__ == '__main__':
    sys.exit(main())
