"""Swaps two entries of a folder again and again with renameat2(RENAME_EXCHANGE),
as a second local process racing the player would, until it is killed or the
given seconds have passed. usage: swap_folders.py A B SECONDS"""
import ctypes
import os
import sys
import time

AT_FDCWD = -100
RENAME_EXCHANGE = 2


def main(a, b, seconds):
    libc = ctypes.CDLL(None, use_errno=True)
    ea, eb = os.fsencode(a), os.fsencode(b)
    end = time.monotonic() + float(seconds)
    while time.monotonic() < end:
        if libc.renameat2(AT_FDCWD, ea, AT_FDCWD, eb, RENAME_EXCHANGE) != 0:
            sys.exit("renameat2: " + os.strerror(ctypes.get_errno()))


if __name__ == "__main__":
    main(*sys.argv[1:4])
