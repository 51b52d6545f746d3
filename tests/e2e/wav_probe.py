"""Says whether windows of a recorded 16-bit mono WAV file are loud or quiet.

usage: wav_probe.py FILE FROM-TO ...   (seconds) -> one line FROM-TO=loud|quiet
each. A window is loud when its RMS level is above 1% of full scale."""
import math
import struct
import sys
import wave


def main(argv):
    with wave.open(argv[1], 'rb') as w:
        rate = w.getframerate()
        frames = w.readframes(w.getnframes())
    samples = struct.unpack('<%dh' % (len(frames) // 2), frames)
    for window in argv[2:]:
        start, end = (float(s) for s in window.split('-'))
        part = samples[int(start * rate):int(end * rate)]
        rms = math.sqrt(sum(s * s for s in part) / len(part)) if part else 0
        print('%s=%s' % (window, 'loud' if rms > 328 else 'quiet'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
