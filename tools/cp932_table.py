#!/usr/bin/env python3
"""Writes src/runtime/cp932_table.cpp: code page 932 as the C library (glibc's
iconv, "CP932") converts it, so that every build of the player, the browser's
included, reads and writes Shift-JIS text with the same table.
usage: tools/cp932_table.py > src/runtime/cp932_table.cpp"""
import ctypes
import ctypes.util

libc = ctypes.CDLL(ctypes.util.find_library('c'), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
FAILED = ctypes.c_size_t(-1).value


def converter(to, source):
    cd = libc.iconv_open(to, source)
    if cd == FAILED:
        raise SystemExit(f'iconv knows no {source.decode()} to {to.decode()}')

    def convert(data):
        """The converted bytes, or None when iconv refuses all or part of them."""
        libc.iconv(cd, None, None, None, None)
        source_buffer, target_buffer = ctypes.create_string_buffer(data, len(data)), ctypes.create_string_buffer(16)
        src, src_left = ctypes.c_char_p(ctypes.addressof(source_buffer)), ctypes.c_size_t(len(data))
        dst, dst_left = ctypes.c_char_p(ctypes.addressof(target_buffer)), ctypes.c_size_t(16)
        if libc.iconv(cd, ctypes.byref(src), ctypes.byref(src_left), ctypes.byref(dst), ctypes.byref(dst_left)) == FAILED:
            return None
        return target_buffer.raw[:16 - dst_left.value] if src_left.value == 0 else None
    return convert


LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = range(0x40, 0xFD)
NONE = 0xFFFF


def main():
    decode, encode = converter(b'UTF-32LE', b'CP932'), converter(b'CP932', b'UTF-32LE')
    to_char = lambda data: int.from_bytes(data, 'little') if data and len(data) == 4 else NONE
    single = [to_char(decode(bytes([b]))) for b in range(256)]
    double = [[to_char(decode(bytes([lead, trail]))) for trail in TRAILS] for lead in LEADS]
    # The encoder's choice where it is not the first code (in code order) that
    # reads as the character: a character of several codes, or one that has a
    # code only one way (U+00A5 YEN SIGN written as 0x5C).
    first = {}
    for b, c in enumerate(single):
        first.setdefault(c, b)
    for lead, row in zip(LEADS, double):
        for trail, c in zip(TRAILS, row):
            first.setdefault(c, lead << 8 | trail)
    first.pop(NONE, None)
    chosen, dropped = [], []
    for c in list(range(0xD800)) + list(range(0xE000, 0x110000)):
        data = encode(c.to_bytes(4, 'little'))
        if data is None:
            if c in first:
                chosen.append((c, NONE))
            continue
        if not data:
            dropped.append(c)
            continue
        code = int.from_bytes(data, 'big')
        if first.get(c) != code:
            if c > 0xFFFF:
                raise SystemExit(f'U+{c:X} has a code outside the table\'s reach')
            chosen.append((c, code))
    # The characters written as nothing: one range (the tag characters).
    if dropped != list(range(dropped[0], dropped[-1] + 1)):
        raise SystemExit('the characters written as nothing are not one range')

    def rows(values, per_line=12):
        return '\n'.join('    ' + ' '.join(f'0x{v:04X},' for v in values[i:i + per_line])
                         for i in range(0, len(values), per_line))

    print('// Made by tools/cp932_table.py from the C library\'s CP932 converter: do not edit.')
    print('#include "cp932_table.h"\n')
    print('namespace mevok {\n')
    print('const char16_t kCp932Single[256] = {')
    print(rows(single) + '\n};\n')
    print(f'const char16_t kCp932Double[{len(LEADS)}][{len(TRAILS)}] = {{')
    for lead, row in zip(LEADS, double):
        print(f'  // lead 0x{lead:02X}\n  {{\n{rows(row)}\n  }},')
    print('};\n')
    print(f'const TCp932Choice kCp932Choices[{len(chosen)}] = {{')
    for i in range(0, len(chosen), 6):
        print('    ' + ' '.join(f'{{0x{c:04X}, 0x{code:04X}}},' for c, code in chosen[i:i + 6]))
    print('};')
    print(f'const std::size_t kCp932ChoiceCount = {len(chosen)};\n')
    print(f'const char32_t kCp932DroppedFirst = 0x{dropped[0]:X}, kCp932DroppedLast = 0x{dropped[-1]:X};\n')
    print('}  // namespace mevok')


main()
