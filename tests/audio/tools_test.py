"""Tests of the asset tools: the MML compiler's output and errors, and that the
committed wave table, sample assets and icons are the ones the makers write."""
import os
import struct
import sys
import tempfile
import unittest

TOOLS = sys.argv.pop(1)
HOME = sys.argv.pop(1)
sys.path.insert(0, TOOLS)
import make_icon  # noqa: E402
import make_sample_sheet  # noqa: E402
import make_sample_sounds  # noqa: E402
import make_wavetable  # noqa: E402
import mml2wbr  # noqa: E402


def channel(data, n):
    """The command bytes of channel n of a compiled music file."""
    assert struct.unpack('<i', data[:4])[0] == 1000 and data[4] == 10
    at = 5
    for c in range(10):
        length = struct.unpack('<i', data[at:at + 4])[0]
        if c == n:
            return data[at + 4:at + 4 + length]
        at += 4 + length


class MmlTest(unittest.TestCase):
    def test_notes_lengths_and_octaves(self):
        got = channel(mml2wbr.compile_mml('0: o4 a4 a8. r16 > c2 <<< b\n'), 0)
        self.assertEqual(got, bytes([ord('d'), 64, 45]) + struct.pack('<H', 11025) +
                         bytes([45]) + struct.pack('<H', 8269) + b'c' + struct.pack('<H', 2756) +
                         bytes([48]) + struct.pack('<H', 22050) + bytes([23]) + struct.pack('<H', 11025) + b'\xff')

    def test_long_notes_are_tied_pieces(self):
        got = channel(mml2wbr.compile_mml('0: c1.\n'), 0)
        self.assertEqual(got[2:], bytes([36]) + struct.pack('<H', 65535) + b'i' + bytes([36]) +
                         struct.pack('<H', 66150 - 65535) + b'\xff')

    def test_loop_point_jumps_back(self):
        got = channel(mml2wbr.compile_mml('3: v10 $ c d\n'), 3)
        jump = got[-5:]
        self.assertEqual(jump[0], ord('h'))
        target = len(got) - 5 + struct.unpack('<i', jump[1:])[0]
        self.assertEqual(got[target], 36)  # the c after the loop point

    def test_repeat_and_commands(self):
        got = channel(mml2wbr.compile_mml('0: [c]3 t90 @5 @e2 @s3 @w100 @d-2 @v10,4 % & {c g}8\n'), 0)
        self.assertEqual(got.count(bytes([36, 0x11, 0x2b])), 3)
        for part in (b'g' + struct.pack('<H', 90), b'f\x05', b'k\x02', b'e\x03', b'w\x64', b'n\xfe',
                     b's\x01\x04\x0a', b'l', b'ij' + bytes([36, 43]) + struct.pack('<H', 5513)):  # 5512.5 rounds with the time before it
            self.assertIn(part, got)

    def test_errors_name_line_and_column(self):
        for text, message in (('0: c x\n', 'line 1, column 6'), ('c d\n', 'line 1'), ('0: o9\n', '1 to 8'),
                              ('0: o1 c-\n', 'range'), ('0: [c\n', 'never closed'), ('0: v300\n', '0 to 255')):
            with self.assertRaises(mml2wbr.MmlError) as e:
                mml2wbr.compile_mml(text)
            self.assertIn(message, str(e.exception))

    def test_failed_compile_writes_nothing(self):
        with tempfile.TemporaryDirectory() as d:
            src, out = os.path.join(d, 'bad.mml'), os.path.join(d, 'bad.wbr')
            with open(src, 'w') as f:
                f.write('0: c q\n')
            self.assertEqual(mml2wbr.main(['mml2wbr.py', src, out]), 1)
            self.assertFalse(os.path.exists(out))


class SampleGameTest(unittest.TestCase):
    """The samples' committed assets are what the tools make of their sources."""

    def test_committed_sounds_are_the_made_ones(self):
        for name, data in make_sample_sounds.made_files().items():
            with open(os.path.join(HOME, name), 'rb') as f:
                self.assertEqual(data, f.read(), name + ': run tools/make_sample_sounds.py and commit home/')

    def test_committed_sheets_are_the_drawn_ones(self):
        for name, patterns in make_sample_sheet.SHEETS.items():
            with open(os.path.join(HOME, name), 'rb') as f:
                self.assertEqual(make_sample_sheet.bmp(make_sample_sheet.sheet(patterns)), f.read(),
                                 name + ': run tools/make_sample_sheet.py and commit home/')


class IconTest(unittest.TestCase):
    def test_committed_icons_are_the_drawn_ones(self):
        icons = os.path.join(TOOLS, '..', 'packaging', 'icons')
        for name, data in make_icon.made_files().items():
            size = int(name[len('mevok-'):-len('.png')])
            self.assertEqual(struct.unpack('>II', data[16:24]), (size, size))
            with open(os.path.join(icons, name), 'rb') as f:
                self.assertEqual(data, f.read(), name + ': run tools/make_icon.py and commit packaging/icons')


class WaveTableTest(unittest.TestCase):
    def test_committed_table_is_the_made_one(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, 'tones.wdt')
            make_wavetable.main(['make_wavetable.py', out])
            with open(out, 'rb') as f, open(os.path.join(HOME, 'tones.wdt'), 'rb') as g:
                made, committed = f.read(), g.read()
        self.assertEqual(len(made), 3584)
        self.assertEqual(made, committed, 'run tools/make_wavetable.py and commit home/tones.wdt')
        self.assertTrue(all(level <= 15 for level in made[3072:]))


if __name__ == '__main__':
    unittest.main()
