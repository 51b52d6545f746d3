"""The soak run: the start-up game driven by random input (a seeded replay of
arrow keys, Space and now and then Esc) for many frames, headless. It must end
without any error or warning (exit status 0) and its peak memory must stay
within a margin of the peak of a 1,000-frame run of the same replay.

usage: soak.py MEVOK HOME WORK FRAMES [PROJECT]
(CI plays 20,000 frames; bench/soak_100k.sh the full 100,000.) With PROJECT,
that folder is played as the start-up project instead, and only its memory
and exit status are checked. --errors-only (for sanitizer builds, whose
allocators keep freed memory on purpose) leaves out the memory check."""
import os
import random
import shutil
import subprocess
import sys
import time

KEYS = (37, 38, 39, 40, 32)
ESCAPE = 27
# Room for caches that fill as the game goes on (text layouts, class files).
MARGIN_KB = 4 * 1024


def replay(frames, seed=14):
    rng = random.Random(seed)
    lines, held = [], set()
    for frame in range(1, frames + 1):
        for key in KEYS:
            if rng.random() < 0.04:
                lines.append('%d key %d %s' % (frame, key, 'up' if key in held else 'down'))
                held ^= {key}
        if rng.random() < 0.0005:
            lines.append('%d key %d down' % (frame, ESCAPE))
            lines.append('%d key %d up' % (frame + 1, ESCAPE))
    return '\n'.join(lines) + '\n'


def run(mevok, home, work, frames, events, project=None):
    """Plays `frames` frames; gives (exit status, output, peak memory in KB, seconds)."""
    shutil.rmtree(os.path.join(work, 'home'), ignore_errors=True)
    shutil.copytree(home, os.path.join(work, 'home'), ignore=shutil.ignore_patterns('Temp', 'files'))
    if project:
        shutil.rmtree(os.path.join(work, 'home', 'Usr'))
        shutil.copytree(project, os.path.join(work, 'home', 'Usr'))
    with open(os.path.join(work, 'input.txt'), 'w') as f:
        f.write(events)
    start = time.monotonic()
    child = subprocess.Popen([mevok, '--home', os.path.join(work, 'home'), '--headless', '--frames', str(frames),
                              '--console', '--input', os.path.join(work, 'input.txt')],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=work)
    output = child.stdout.read().decode('utf-8', 'replace')
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, output, usage.ru_maxrss, time.monotonic() - start


def main(argv):
    errors_only = '--errors-only' in argv
    argv = [a for a in argv if a != '--errors-only']
    mevok, home, work, frames = argv[1], argv[2], argv[3], int(argv[4])
    project = argv[5] if len(argv) > 5 else None
    os.makedirs(work, exist_ok=True)
    events = replay(frames)
    _, _, early_kb, _ = run(mevok, home, work, 1000, events, project)
    status, output, late_kb, seconds = run(mevok, home, work, frames, events, project)
    games = output.count('\nplay\n') + output.startswith('play\n')
    print('%d frames in %.1f s, %d games; peak memory %d KB after 1000 frames, %d KB after %d'
          % (frames, seconds, games, early_kb, late_kb, frames))
    failed = False
    if status != 0:
        print('exit status %d; the end of the output:\n%s' % (status, output[-3000:]))
        failed = True
    if late_kb > early_kb + MARGIN_KB and not errors_only:
        print('memory grew by %d KB' % (late_kb - early_kb))
        failed = True
    if games < 2 and not project:
        print('the replay never got past the first game:\n' + output[-2000:])
        failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
