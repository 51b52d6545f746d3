#!/usr/bin/env python3
"""Writes the sample games' sound files into home/: the effects, synthesized
here (8-bit 22050 Hz WAV), and the music, compiled from the MML texts in
tools/examples/.

usage: make_sample_sounds.py
"""
import math
import os
import random
import struct
import sys

import mml2wbr

HERE = os.path.dirname(os.path.abspath(__file__))
HOME = os.path.join(HERE, '..', 'home')
RATE = 22050


def wav(samples):
    """8-bit mono WAV of samples in -1..1."""
    data = bytes(max(0, min(255, int(128 + 110 * s))) for s in samples)
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, RATE, RATE, 1, 8)
    return header + b'data' + struct.pack('<I', len(data)) + data


def sweep(seconds, start_hz, end_hz, decay, square=False):
    """A tone gliding from start_hz to end_hz, fading exponentially."""
    n = int(RATE * seconds)
    phase, out = 0.0, []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start_hz + (end_hz - start_hz) * t) / RATE
        s = math.sin(phase)
        if square:
            s = 0.6 if s >= 0 else -0.6
        out.append(s * math.exp(-decay * t))
    return out


def noise(seconds, decay, seed):
    """A burst of noise, low-passed a little so it rumbles."""
    rng = random.Random(seed)
    n, level, out = int(RATE * seconds), 0.0, []
    for i in range(n):
        level += 0.35 * (rng.uniform(-1, 1) - level)
        out.append(1.6 * level * math.exp(-decay * i / n))
    return out


EFFECTS = {
    'Usr/shot.wav': lambda: sweep(0.08, 1400, 500, 3, square=True),
    'Usr/boom.wav': lambda: noise(0.45, 5, 7),
    'Usr/start.wav': lambda: sweep(0.25, 300, 900, 2),
    'Samples/Explorer/click.wav': lambda: sweep(0.05, 900, 700, 6),
}
MUSIC = {
    'Usr/music.wbr': 'sample_game.mml',
    'Usr/title.wbr': 'sample_title.mml',
    'Samples/Explorer/explore.wbr': 'explorer.mml',
}


def made_files():
    """Every file this tool writes: path below home/ -> bytes."""
    files = {name: wav(make()) for name, make in EFFECTS.items()}
    for name, source in MUSIC.items():
        with open(os.path.join(HERE, 'examples', source), encoding='utf-8') as f:
            files[name] = mml2wbr.compile_mml(f.read())
    return files


def main():
    for name, data in made_files().items():
        path = os.path.join(HOME, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
