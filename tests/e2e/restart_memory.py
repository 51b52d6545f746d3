"""F5 many times over: every restart ends every object of the old run once and
quietly, and nothing of it stays behind. Each sample page is played with F5
every third frame period, 100 times and then 1,000 times; the verbose output
must hold no "Decref failed" and the peak memory of the long run must stay
within 1 MB of the short one's (the short run already holds the caches that
fill once: the console's line history, class files, text layouts).

usage: restart_memory.py MEVOK HOME WORK [--errors-only]
(--errors-only, for sanitizer builds whose allocators keep freed memory on
purpose, leaves out the memory check.)"""
import os
import shutil
import subprocess
import sys

F5 = 116
SPACE = 32
MARGIN_KB = 1024

# (name, page below home/ or None for the start-up project, events before the restarts)
CASES = (
    ('title page', None, []),
    ('play page', None, ['5 key %d down' % SPACE, '6 key %d up' % SPACE]),
    ('Explorer', 'Samples/Explorer/explorer.cmml', []),
)


def run(mevok, home, work, page, lead, restarts):
    """Plays `restarts` restarts; gives (exit status, output, peak memory in KB)."""
    first = 30
    lines = lead + ['%d key %d down\n%d key %d up' % (first + 3 * i, F5, first + 3 * i + 1, F5)
                    for i in range(restarts)]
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
    return os.waitstatus_to_exitcode(status), output, usage.ru_maxrss


def main(argv):
    errors_only = '--errors-only' in argv
    mevok, source_home, work = [a for a in argv[1:] if a and a != '--errors-only']
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, 'home')
    shutil.copytree(source_home, home, ignore=shutil.ignore_patterns('Temp', 'files', 'Cookies.ini*'))
    failed = False
    for name, page, lead in CASES:
        _, _, short_kb = run(mevok, home, work, page, lead, 100)
        status, output, long_kb = run(mevok, home, work, page, lead, 1000)
        loads = output.count('---LoadPage--')
        print('%s: %d page runs; peak memory %d KB after 100 restarts, %d KB after 1000'
              % (name, loads, short_kb, long_kb))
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
        if long_kb > short_kb + MARGIN_KB and not errors_only:
            print('  memory grew by %d KB' % (long_kb - short_kb))
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
