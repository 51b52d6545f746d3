#!/usr/bin/env python3
"""Writes the synthesizer's default wave table, home/tones.wdt (3584 bytes).

usage: make_wavetable.py [OUTPUT]   (default: home/tones.wdt beside this folder)

The layout (which wave and which envelope shape sits where) is listed in
docs/sound.md ("The wave table"); this file is its source.
"""
import math
import os
import sys

STEPS = 32


def clamp_byte(x):
    return max(0, min(255, int(round(x))))


def from_shape(f, amplitude=127):
    """32 unsigned bytes (128 = silence) of one cycle of f(t), t in [0, 1), |f| <= 1."""
    return [clamp_byte(128 + amplitude * f(i / STEPS)) for i in range(STEPS)]


def normalised(f):
    peak = max(abs(f(i / STEPS)) for i in range(STEPS)) or 1
    return lambda t: f(t) / peak


def harmonics(weights):
    """A sum of sine harmonics, weights[k] for harmonic k + 1."""
    return normalised(lambda t: sum(w * math.sin(2 * math.pi * (k + 1) * t) for k, w in enumerate(weights)))


def pulse(width):
    return lambda t: 1.0 if t < width else -1.0


def waves():
    table = []
    add = table.append
    # 0-7: the basic shapes.
    add(from_shape(lambda t: math.sin(2 * math.pi * t)))                  # 0 sine
    add(from_shape(lambda t: 1 - 4 * abs(t - 0.5)))                       # 1 triangle
    add(from_shape(lambda t: 2 * t - 1))                                  # 2 saw up
    add(from_shape(lambda t: 1 - 2 * t))                                  # 3 saw down
    add(from_shape(pulse(0.5)))                                           # 4 square
    add(from_shape(pulse(0.25)))                                          # 5 pulse 25%
    add(from_shape(pulse(0.125)))                                         # 6 pulse 12.5%
    add(from_shape(pulse(1 / 32 * 3)))                                    # 7 pulse 9.4%
    # 8-15: organ-like drawbar mixtures.
    for weights in ([1, 1, 0, 1], [1, 0.5, 0.3, 0.2, 0.1], [1, 0, 0.5, 0, 0.3], [1, 0.7, 0.7, 0.5, 0, 0.4],
                    [0.6, 1, 0, 0.6], [1, 0, 0, 0.5, 0, 0, 0, 0.3], [1, 0.8, 0.6, 0.4, 0.3, 0.2, 0.1],
                    [1, 0, 1, 0, 1]):
        add(from_shape(harmonics(weights)))
    # 16-23: bell-like: strong upper partials over a quiet fundamental.
    for weights in ([0.4, 0, 1, 0, 0, 0.7], [0.5, 0, 0, 1, 0, 0, 0.6], [0.3, 1, 0, 0, 0.8], [0.6, 0, 0, 0, 1, 0, 0, 0.5],
                    [1, 0, 0.6, 0, 0, 0, 0.8], [0.5, 0.8, 0, 0.6, 0, 0, 0, 0, 0.4], [0.3, 0, 0.7, 0, 0, 1],
                    [0.7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.6]):
        add(from_shape(harmonics(weights)))
    # 24-31: soft shapes (band-limited saw and square, half and rectified sines).
    add(from_shape(harmonics([1 / k for k in range(1, 8)])))              # 24 soft saw
    add(from_shape(harmonics([1 / k if k % 2 else 0 for k in range(1, 10)])))  # 25 soft square
    add(from_shape(normalised(lambda t: max(0.0, math.sin(2 * math.pi * t)) - 0.32)))  # 26 half sine
    add(from_shape(normalised(lambda t: abs(math.sin(2 * math.pi * t)) - 0.64)))       # 27 rectified sine
    add(from_shape(normalised(lambda t: math.sin(2 * math.pi * t) ** 3)))              # 28 sine cubed
    add(from_shape(normalised(lambda t: math.copysign(abs(math.sin(2 * math.pi * t)) ** 0.3,
                                                      math.sin(2 * math.pi * t)))))    # 29 fat sine
    add(from_shape(harmonics([1, 0.5])))                                  # 30 sine + octave
    add(from_shape(harmonics([1, 0, 0.33])))                              # 31 sine + twelfth
    # 32-63: pulse widths 1/32 to 32/32 in steps of one.
    for width in range(1, 33):
        add(from_shape(pulse(width / STEPS)) if width < 32 else [128] * STEPS)
    # 64-79: the basic shapes at half volume, then at quarter volume.
    for amplitude in (64, 32):
        for f in (lambda t: math.sin(2 * math.pi * t), lambda t: 1 - 4 * abs(t - 0.5), lambda t: 2 * t - 1,
                  pulse(0.5), pulse(0.25), pulse(0.125), harmonics([1, 1, 0, 1]), harmonics([0.4, 0, 1, 0, 0, 0.7])):
            add(from_shape(f, amplitude))
    # 80-94: a morph from sine (80) to square (94).
    for k in range(15):
        mix = k / 14
        add(from_shape(normalised(lambda t, m=mix: (1 - m) * math.sin(2 * math.pi * t) + m * pulse(0.5)(t))))
    # 95: the noise wave; the synthesizer writes it while it plays.
    add([128] * STEPS)
    assert len(table) == 96
    return table


def shapes():
    table = []
    add = table.append
    def levels(f):
        return [max(0, min(15, int(round(f(j / 31))))) for j in range(STEPS)]
    add([(31 - j) // 2 for j in range(STEPS)])                    # 0 linear decay (the built-in one)
    for rate in (1.5, 3, 6, 12):                                   # 1-4 exponential decays, slow to fast
        add(levels(lambda x, r=rate: 15 * math.exp(-r * x)))
    add(levels(lambda x: 15 * max(0.0, 1 - x * 4)))               # 5 short decay
    add([15] * STEPS)                                              # 6 sustain
    add(levels(lambda x: 15 - 3 * min(1, x * 4)))                 # 7 fall to 12 and hold
    add(levels(lambda x: 15 * min(1, x * 8) if x < 0.125 else 15 - 5 * min(1, (x - 0.125) * 4)))  # 8 attack, decay, hold 10
    add(levels(lambda x: 15 * x))                                  # 9 swell
    add(levels(lambda x: 15 * min(1, x * 3)))                     # 10 swell then hold
    add(levels(lambda x: 15 * math.sin(math.pi * x)))             # 11 rise and fall
    add(levels(lambda x: 10 + 5 * math.cos(2 * math.pi * 4 * x)))  # 12 tremolo
    add(levels(lambda x: 15 * (1 - x) ** 2))                       # 13 quadratic decay
    add(levels(lambda x: 8))                                       # 14 half level
    add([15] * 4 + [0] * 28)                                       # 15 click
    assert len(table) == 16
    return table


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'home', 'tones.wdt')
    data = bytes(b for wave in waves() for b in wave) + bytes(b for shape in shapes() for b in shape)
    assert len(data) == 3584
    with open(out, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
