#!/usr/bin/env python3
"""Draws the pattern sheets of the sample games.

Each sheet is a black picture holding a row of patterns, every one inside a
one-pixel outline of its transparent colour (magenta) with background around
it, so the pattern cutter numbers them left to right.

usage: make_sample_sheet.py            writes every sheet into home/
       make_sample_sheet.py NAME OUT   writes one sheet (NAME: see SHEETS)
"""
import math
import os
import sys

from bmp24 import bmp

HERE = os.path.dirname(os.path.abspath(__file__))
HOME = os.path.join(HERE, '..', 'home')
BACK, KEY = (0, 0, 0), (255, 0, 255)


def shape(w, h, paint):
    """A w x h pattern: paint(x, y) gives a colour or None (transparent)."""
    return [[paint(x, y) or KEY for x in range(w)] for y in range(h)]


def ship(x, y):
    cx = abs(x - 11.5)
    if y >= 4 and cx <= (y - 2) / 2 and y < 22:
        if cx < 2 and 8 <= y <= 12:
            return (150, 230, 255)          # the cockpit
        return (60, 200, 90)
    if y >= 18 and 6 <= cx <= 10:
        return (40, 140, 60)                # the wings' tips
    return None


def shot(x, y):
    return (255, 255, 120) if y < 3 else (255, 200, 40)


def saucer(x, y):
    dx, dy = (x - 9.5) / 10, (y - 9.5) / 5
    if dx * dx + dy * dy <= 1:
        return (230, 60, 60) if abs(y - 9.5) > 1 else (255, 220, 80)
    dx, dy = (x - 9.5) / 5, (y - 5.5) / 4
    if dx * dx + dy * dy <= 1:
        return (180, 200, 255)
    return None


def diamond(x, y):
    d = abs(x - 9.5) + abs(y - 9.5)
    if d <= 9.5:
        return (170, 80, 230) if d > 4 else (240, 200, 255)
    return None


def burst(x, y):
    r = math.hypot(x - 11.5, y - 11.5)
    a = math.atan2(y - 11.5, x - 11.5)
    if r <= 6 + 4 * abs(math.sin(4 * a)):
        return (255, 240, 160) if r < 4 else (255, 140, 30)
    return None


def tile(kind):
    """A 32 x 32 map tile: 0 grass, 1 water, 2 stone, 3 tree."""
    def paint(x, y):
        if kind == 0:
            return (40, 150 + (x * 7 + y * 13) % 30, 50)
        if kind == 1:
            return (30, 80, 200 + int(20 * math.sin((x + y) / 3)))
        if kind == 2:
            return (130, 130, 130) if (x % 16 and y % 16) else (90, 90, 90)
        if math.hypot(x - 15.5, y - 13) < 11:
            return (20, 110, 30)
        return (90, 60, 20) if abs(x - 15.5) < 3 else (40, 150, 50)
    return paint


def arrow(x, y):
    # An arrow pointing right, for rotation.
    if 4 <= y <= 11 and x < 18:
        return (255, 255, 255)
    if x >= 14 and abs(y - 7.5) <= (31 - x) / 2:
        return (255, 220, 60)
    return None


def hero(x, y):
    # A round little figure with eyes, for the project `mevok --new` makes.
    dx, dy = x - 11.5, y - 11.5
    if dx * dx + dy * dy > 11 * 11:
        return None
    if 7 <= y <= 10 and (6 <= x <= 8 or 15 <= x <= 17):
        return (20, 20, 40)                 # the eyes
    if y >= 15 and abs(dx) <= 5 and y <= 16:
        return (200, 60, 60)                # the smile
    return (255, 200, 60) if dx * dx + dy * dy <= 9 * 9 else (220, 140, 30)


SHEETS = {
    'Usr/images/sheet.bmp': [shape(24, 24, ship), shape(4, 10, shot), shape(20, 20, saucer),
                             shape(20, 20, diamond), shape(24, 24, burst)],
    'Samples/Explorer/images/tiles.bmp': [shape(32, 32, tile(k)) for k in range(4)],
    'Samples/Explorer/images/arrow.bmp': [shape(32, 16, arrow)],
    'Templates/NewProject/images/hero.bmp': [shape(24, 24, hero)],
}


def sheet(patterns):
    """The sheet's pixels: outlines one after another, two background columns
    between them and after the last, one background row below."""
    width = sum(len(p[0]) + 4 for p in patterns) + 1
    height = max(len(p) for p in patterns) + 4
    pixels = [[BACK] * width for _ in range(height)]
    left = 1
    for p in patterns:
        h, w = len(p), len(p[0])
        for y in range(h + 2):
            for x in range(w + 2):
                inside = 0 < x <= w and 0 < y <= h
                pixels[1 + y][left + x] = p[y - 1][x - 1] if inside else KEY
        left += w + 4
    return pixels



def main(argv):
    if len(argv) == 3:
        targets = {argv[1]: argv[2]}
    else:
        targets = {name: os.path.join(HOME, name) for name in SHEETS}
    for name, out in targets.items():
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        with open(out, 'wb') as f:
            f.write(bmp(sheet(SHEETS[name])))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
