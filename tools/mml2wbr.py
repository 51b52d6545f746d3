#!/usr/bin/env python3
"""Compiles music written in MML text into a Mevok music file (.wbr).

usage: mml2wbr.py INPUT.mml OUTPUT.wbr

The text is described in docs/sound.md ("Writing music"). Each line that
begins with a channel number 0-9 and a colon adds to that channel's part;
';' starts a comment. Errors name the line and column and the program exits
with status 1 without writing anything.
"""
import re
import struct
import sys
from fractions import Fraction

WHOLE = 44100          # ticks of a whole note; the tempo is in quarter notes per minute
MAX_LENGTH = 65535     # the longest length one note command holds
MUSIC_VERSION = 1000
CHANNELS = 10
DEFAULT_VOLUME = 64
NOTE_STEPS = {'c': 0, 'd': 2, 'e': 4, 'f': 5, 'g': 7, 'a': 9, 'b': 11}


class MmlError(Exception):
    pass


class Part:
    """One channel's commands as it is being compiled."""

    def __init__(self, channel):
        self.channel = channel
        self.out = bytearray([ord('d'), DEFAULT_VOLUME])
        self.octave = 4
        self.length = Fraction(WHOLE, 4)
        self.time = Fraction(0)      # exact music time written so far
        self.written = 0             # ticks actually written (rounded)
        self.loop_point = None
        self.loops = []              # open '[' positions: (output offset, time)
        self.tie_next = False

    def ticks_until(self, duration):
        """The whole ticks that bring the written time to the exact time."""
        self.time += duration
        target = round(self.time)
        ticks = target - self.written
        self.written = target
        return ticks

    def timed(self, opcode_bytes, ticks):
        """A note, rest or slide of `ticks`, split into tied pieces when too long."""
        first = True
        while True:
            piece = min(ticks, MAX_LENGTH)
            if not first:
                self.out.append(ord('i'))
            self.out += bytes(opcode_bytes) + struct.pack('<H', piece)
            ticks -= piece
            first = False
            if ticks <= 0:
                return


class Compiler:
    def __init__(self):
        self.parts = {}

    def part(self, channel):
        if channel not in self.parts:
            self.parts[channel] = Part(channel)
        return self.parts[channel]

    def compile_text(self, text):
        for number, line in enumerate(text.splitlines(), 1):
            code = line.split(';', 1)[0]
            if not code.strip():
                continue
            m = re.match(r'\s*([0-9])\s*:', code)
            if not m:
                raise MmlError(f'line {number}: a part line begins with its channel number and a colon, like "0:"')
            self.compile_part_text(self.part(int(m.group(1))), code, m.end(), number)

    def compile_part_text(self, part, code, pos, line):
        self.code, self.pos, self.line = code, pos, line
        while True:
            self.skip_space()
            if self.pos >= len(code):
                return
            column = self.pos + 1
            c = code[self.pos].lower()
            self.pos += 1
            try:
                self.command(part, c)
            except MmlError as e:
                raise MmlError(f'line {line}, column {column}: {e}')

    # --- reading -------------------------------------------------------------

    def skip_space(self):
        while self.pos < len(self.code) and self.code[self.pos] in ' \t\r|':
            self.pos += 1

    def peek(self):
        return self.code[self.pos].lower() if self.pos < len(self.code) else ''

    def number(self, what, low, high, optional=False):
        self.skip_space()
        m = re.match(r'-?\d+', self.code[self.pos:])
        if not m:
            if optional:
                return None
            raise MmlError(f'{what} needs a number')
        self.pos += m.end()
        value = int(m.group(0))
        if not low <= value <= high:
            raise MmlError(f'{what} must be {low} to {high}, not {value}')
        return value

    def duration(self, part):
        """An optional length (1-64) with dots; the default length otherwise."""
        n = self.number('a length', 1, 64, optional=True)
        return self.dotted(part.length if n is None else Fraction(WHOLE, n))

    def dotted(self, length):
        """The length with the dots that follow it: each adds half the one before."""
        dot = length / 2
        while self.peek() == '.':
            self.pos += 1
            length += dot
            dot /= 2
        return length

    def note_number(self, part, name):
        note = (part.octave - 1) * 12 + NOTE_STEPS[name]
        while self.peek() in ('+', '#', '-'):
            note += -1 if self.peek() == '-' else 1
            self.pos += 1
        if not 0 <= note <= 95:
            raise MmlError(f'the note is outside the synthesizer\'s range (o1 c to o8 b)')
        return note

    # --- commands ------------------------------------------------------------

    def command(self, part, c):
        out = part.out
        if c in NOTE_STEPS:
            note = self.note_number(part, c)
            self.tie_prefix(part)
            part.timed([note], part.ticks_until(self.duration(part)))
        elif c == 'r':
            self.tie_prefix(part)
            part.timed([ord('c')], part.ticks_until(self.duration(part)))
        elif c == '&':
            part.tie_next = True
        elif c == '{':
            self.slide(part)
        elif c == 'o':
            part.octave = self.number('o (octave)', 1, 8)
        elif c == '>':
            part.octave += 1
        elif c == '<':
            part.octave -= 1
        elif c == 'l':
            part.length = self.duration_value(part)
        elif c == 't':
            out += b'g' + struct.pack('<H', self.number('t (tempo)', 1, 65535))
        elif c == 'v':
            out += bytes([ord('d'), self.number('v (volume)', 0, 255)])
        elif c == '@':
            self.at_command(part)
        elif c == '$':
            part.loop_point = len(out)
        elif c == '%':
            out.append(ord('l'))
        elif c == '[':
            part.loops.append(len(out))
        elif c == ']':
            if not part.loops:
                raise MmlError('"]" without "["')
            start = part.loops.pop()
            times = self.number('a repeat count', 1, 255, optional=True) or 2
            body = bytes(out[start:])
            # Repeats are written out: each copy plays the same notes.
            for _ in range(times - 1):
                out += body
            self.repeat_time(part, body, times)
        else:
            raise MmlError(f'unknown command "{c}"')

    def repeat_time(self, part, body, times):
        ticks = sum_lengths(body)
        part.time += ticks * (times - 1)
        part.written += ticks * (times - 1)

    def duration_value(self, part):
        n = self.number('l (length)', 1, 64)
        return self.dotted(Fraction(WHOLE, n))

    def tie_prefix(self, part):
        if part.tie_next:
            part.out.append(ord('i'))
            part.tie_next = False

    def slide(self, part):
        notes = []
        while len(notes) < 2:
            self.skip_space()
            c = self.peek()
            self.pos += 1
            if c in NOTE_STEPS:
                notes.append(self.note_number(part, c))
            elif c == '>':
                part.octave += 1
            elif c == '<':
                part.octave -= 1
            else:
                raise MmlError('a slide is written {c g}: two notes in braces')
        self.skip_space()
        if self.peek() != '}':
            raise MmlError('a slide ends with "}"')
        self.pos += 1
        ticks = part.ticks_until(self.duration(part))
        if ticks > MAX_LENGTH:
            raise MmlError('a slide may last at most 65535 ticks')
        self.tie_prefix(part)
        part.out += bytes([ord('j'), notes[0], notes[1]]) + struct.pack('<H', ticks)

    def at_command(self, part):
        out = part.out
        c = self.peek()
        if c in ('e', 's', 'w', 'd', 'v', 'u'):
            self.pos += 1
        if c == 'e':
            out += bytes([ord('k'), self.number('@e (envelope shape)', 0, 15)])
        elif c == 's':
            out += bytes([ord('e'), self.number('@s (envelope speed)', 0, 255)])
        elif c == 'w':
            out += bytes([ord('w'), self.number('@w (velocity)', 0, 255)])
        elif c == 'd':
            out += bytes([ord('n'), self.number('@d (detune)', -128, 127) & 0xff])
        elif c == 'v':
            depth = self.number('@v (vibrato depth)', -128, 127)
            speed, delay, reset = 8, 0, 1
            if self.comma():
                speed = self.number('the vibrato speed', -128, 127)
            if self.comma():
                delay = self.number('the vibrato delay', 0, 255)
            if self.comma():
                reset = self.number('the vibrato reset', 0, 1)
            out += bytes([ord('s'), reset & 0xff, speed & 0xff, depth & 0xff])
            if delay:
                out += bytes([ord('v'), delay])
        elif c == 'u':
            self.skip_space()
            m = re.match(r'"([^"]*)"\s*,', self.code[self.pos:])
            if not m or not m.group(1):
                raise MmlError('@u is written @u"file.wav",slot')
            self.pos += m.end()
            slot = self.number('the sample slot', 96, 111)
            out += b'u' + m.group(1).encode('cp932') + b'\0' + bytes([slot])
        else:
            out += bytes([ord('f'), self.number('@ (wave)', 0, 111)])

    def comma(self):
        self.skip_space()
        if self.peek() == ',':
            self.pos += 1
            return True
        return False

    def music_file(self):
        out = struct.pack('<i', MUSIC_VERSION) + bytes([CHANNELS])
        for channel in range(CHANNELS):
            part = self.parts.get(channel)
            if part is None:
                out += struct.pack('<i', 0)
                continue
            if part.loops:
                raise MmlError(f'channel {channel}: a "[" is never closed')
            data = bytearray(part.out)
            if part.loop_point is not None:
                data += b'h' + struct.pack('<i', part.loop_point - len(data))
            else:
                data.append(255)
            out += struct.pack('<i', len(data)) + bytes(data)
        return out


def sum_lengths(body):
    """Ticks of the notes, rests and slides in compiled commands."""
    sizes = {ord(c): n for c, n in (('d', 2), ('e', 2), ('f', 2), ('k', 2), ('n', 2), ('w', 2), ('v', 2),
                                    ('g', 3), ('i', 1), ('l', 1), ('s', 4))}
    ticks, i = 0, 0
    while i < len(body):
        op = body[i]
        if op < 96 or op == ord('c'):
            ticks += body[i + 1] | body[i + 2] << 8
            i += 3
        elif op == ord('j'):
            ticks += body[i + 3] | body[i + 4] << 8
            i += 5
        elif op == ord('u'):
            i = body.index(0, i + 1) + 2
        else:
            i += sizes[op]
    return ticks


def compile_mml(text):
    compiler = Compiler()
    compiler.compile_text(text)
    return compiler.music_file()


def main(argv):
    if len(argv) != 3:
        sys.stderr.write('usage: mml2wbr.py INPUT.mml OUTPUT.wbr\n')
        return 1
    try:
        with open(argv[1], encoding='utf-8') as f:
            text = f.read()
        data = compile_mml(text)
    except (OSError, UnicodeError) as e:
        sys.stderr.write(f'mml2wbr: {argv[1]}: {e}\n')
        return 1
    except MmlError as e:
        sys.stderr.write(f'mml2wbr: {argv[1]}: {e}\n')
        return 1
    try:
        with open(argv[2], 'wb') as f:
            f.write(data)
    except OSError as e:
        sys.stderr.write(f'mml2wbr: cannot write {argv[2]}: {e}\n')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
