"""F5 many times over: every restart ends every object of the old run once and
quietly, and nothing of it stays behind. Each sample page is played with F5
every third frame period, 100 times and then 1,000 times (both runs read the
same input, cut short by --frames); the verbose output must hold no "Decref
failed", and the memory the long run holds as it ends (the player's "memory in
use" line: bytes of the heap and of the script heap, the same on every run
however busy the machine) must stay within 64 KB of the short one's, about 70
bytes a restart. The short run already holds the caches that fill once: the
console's line history, class files, text layouts. The peak resident size of
each run is printed beside it; it moves by hundreds of KB between equal runs
and is not compared.

usage: restart_memory.py MEVOK HOME WORK [--errors-only]
(--errors-only, for sanitizer builds whose allocators keep freed memory on
purpose, leaves out the memory check.)"""
import os
import re
import shutil
import subprocess
import sys

F5 = 116
SPACE = 32
MARGIN_KB = 64
RESTARTS = (100, 1000)

# (name, page below home/ or None for the start-up project, events before the restarts)
CASES = (
    ('title page', None, []),
    ('play page', None, ['5 key %d down' % SPACE, '6 key %d up' % SPACE]),
    ('Explorer', 'Samples/Explorer/explorer.cmml', []),
)


def run(mevok, home, work, page, lead, restarts):
    """Plays `restarts` restarts; gives (exit status, output, memory in use in
    KB or None, peak resident size in KB)."""
    first = 30
    lines = lead + ['%d key %d down\n%d key %d up' % (first + 3 * i, F5, first + 3 * i + 1, F5)
                    for i in range(max(RESTARTS))]
    replay = os.path.join(work, 'input.txt')
    with open(replay, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    args = [mevok, '--home', home, '--headless', '--frames', str(first + 3 * restarts + 10), '--console',
            '--verbose', '--input', replay]
    if page:
        args.append(os.path.join(home, page))
    child = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=work)
    output = child.stdout.read().decode('utf-8', 'replace')
    _, status, usage = os.wait4(child.pid, 0)
    held = re.search(r'^mevok: memory in use: (\d+) KB in the heap, (\d+) KB in the script heap$', output, re.M)
    in_use = int(held.group(1)) + int(held.group(2)) if held else None
    return os.waitstatus_to_exitcode(status), output, in_use, usage.ru_maxrss


def main(argv):
    errors_only = '--errors-only' in argv
    mevok, source_home, work = [a for a in argv[1:] if a and a != '--errors-only']
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, 'home')
    shutil.copytree(source_home, home, ignore=shutil.ignore_patterns('Temp', 'files', 'Cookies.ini*'))
    failed = False
    for name, page, lead in CASES:
        _, _, short_kb, short_peak = run(mevok, home, work, page, lead, RESTARTS[0])
        status, output, long_kb, long_peak = run(mevok, home, work, page, lead, RESTARTS[1])
        loads = output.count('---LoadPage--')
        print('%s: %d page runs; memory in use %s KB after %d restarts, %s KB after %d (peak resident %d and %d KB)'
              % (name, loads, short_kb, RESTARTS[0], long_kb, RESTARTS[1], short_peak, long_peak))
        if status != 0:
            print('  exit status %d' % status)
            failed = True
        if loads < 1000:
            print('  the restarts did not happen:\n' + output[-2000:])
            failed = True
        bad = [line for line in output.splitlines() if 'Decref failed' in line]
        if bad:
            print('  %d lines like: %s' % (len(bad), bad[0]))
            failed = True
        if errors_only:
            continue
        if short_kb is None or long_kb is None:
            print('  no "memory in use" line')
            failed = True
        elif long_kb > short_kb + MARGIN_KB:
            print('  memory grew by %d KB' % (long_kb - short_kb))
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
