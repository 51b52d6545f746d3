"""Runs every code example of docs/guide.md.

A fenced block without a language (or ```mevok) is script code and must follow
a marker line:

  <!-- example: script [status=N] -->   run with --script (a block without an
                                         extends line gets "extends Object;")
  <!-- example: page [status=N] [needs=FILE] -->   a class placed alone on
                                         a page (with "extends Char;" when it has
                                         no extends line), played headless for 30
                                         frames; beside it an empty page game.cmml
                                         and an empty FILE
  <!-- example: file DIR/NAME -->       a file of project DIR (any fence)
  <!-- example: play DIR/PAGE FRAMES [status=N] -->   plays that project's page
  <!-- example: copy SRC DIR/NAME -->    copies home/SRC into project DIR
  <!-- example: shown -->               not run: it needs files outside a
                                         project (kernel classes, a module)
  <!-- example: command [status=N] -->  a shell block as a reader types it, run
                                         by bash in the projects' folder, with
                                         build/mevok and ./play.sh standing for
                                         the player on a copy of the program
                                         folder; a "# prints: TEXT" comment must
                                         hold: TEXT is a line of its output
  <!-- example: output -->              the lines the command before promises:
                                         each must be a line of its output, in
                                         this order ("..." stands for any text,
                                         such as the start of a path)

The exit status must be N (default 0). usage: guide_examples_test.py MEVOK HOME GUIDE"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r'<!-- example: (\w+)(.*?) -->')
FENCE = re.compile(r'^ *```(\w*)\s*$')


def examples(text):
    """(line, kind, arguments, code) of each marker, in the guide's order (copy
    and play markers stand alone, the others take the fenced block after them);
    and the lines of script blocks without a marker."""
    lines = text.split('\n')
    found, unmarked, pending, i = [], [], None, 0
    while i < len(lines):
        marker = MARKER.search(lines[i])
        fence = FENCE.match(lines[i])
        if marker:
            kind, args = marker.group(1), marker.group(2).split()
            if kind in ('copy', 'play'):
                found.append((i + 1, kind, args, ''))
            else:
                pending = (kind, args)
            i += 1
            continue
        if not fence:
            i += 1
            continue
        start, language = i, fence.group(1)
        i += 1
        while i < len(lines) and not FENCE.match(lines[i]):
            i += 1
        indent = len(lines[start]) - len(lines[start].lstrip())
        code = '\n'.join(l[indent:] for l in lines[start + 1:i]) + '\n'
        i += 1
        if pending:
            found.append((start + 1, pending[0], pending[1], code))
            pending = None
        elif language in ('', 'mevok'):
            unmarked.append(start + 1)
    return found, unmarked


def status_of(args):
    for a in args:
        if a.startswith('status='):
            return int(a[7:])
    return 0


def run(argv, cwd, env=None):
    # Output goes through a file: a pipe would also wait for any helper
    # program the player started.
    with tempfile.TemporaryFile() as out:
        done = subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=60,
                              env=env)
        out.seek(0)
        return done.returncode, out.read().decode('utf-8', 'replace')


def as_typed(code):
    """A shell block with the player's two spellings replaced by the test's player."""
    return re.sub(r'(?<![\w/.])(build/mevok|\./play\.sh)(?![\w/.])', '"$MEVOK" --home "$MEVOK_HOME"', code)


def missing_lines(promised, output):
    """The first promised line that is not a line of the output after the
    ones before it, or None when all are, in order."""
    lines = [l.rstrip() for l in output.split('\n')]
    at = 0
    for want in promised:
        pattern = re.compile('.*'.join(re.escape(part) for part in want.split('...')) + r'\Z')
        while at < len(lines) and not pattern.match(lines[at]):
            at += 1
        if at == len(lines):
            return want
        at += 1
    return None


def main(argv):
    mevok, home, guide = (os.path.abspath(a) for a in argv[1:4])
    with open(guide, encoding='utf-8') as f:
        found, unmarked = examples(f.read())
    failures = ['line %d: a script example without a marker' % n for n in unmarked]
    work = tempfile.mkdtemp()
    try:
        private_home = os.path.join(work, 'home')
        shutil.copytree(home, private_home, ignore=shutil.ignore_patterns('Temp', 'files', 'Usr', 'Samples'))
        os.makedirs(os.path.join(private_home, 'Usr'))
        # The samples too, for the commands a reader types.
        full_home = os.path.join(work, 'full_home')
        shutil.copytree(home, full_home, ignore=shutil.ignore_patterns('Temp', 'files', 'Cookies.ini', 'sig'))
        projects = os.path.join(work, 'projects')
        os.makedirs(projects)
        env = dict(os.environ, MEVOK=mevok, MEVOK_HOME=full_home, XDG_RUNTIME_DIR=work)
        last_output = None
        for line, kind, args, code in found:
            want = status_of(args)
            if kind == 'script':
                folder = os.path.join(work, 'script%d' % line)
                os.makedirs(folder)
                if not re.search(r'^\s*extends\b', code, re.M):
                    code = 'extends Object;\n' + code
                path = os.path.join(folder, 'example%d.mevok' % line)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(code)
                got, out = run([mevok, '--home', private_home, '--script', path, '--console'], folder)
            elif kind == 'page':
                folder = os.path.join(work, 'page%d' % line)
                os.makedirs(folder)
                if not re.search(r'^\s*extends\b', code, re.M):
                    code = 'extends Char;\n' + code
                for a in args:
                    if a.startswith('needs='):
                        open(os.path.join(folder, a[6:]), 'w').close()
                with open(os.path.join(folder, 'game.cmml'), 'w', encoding='utf-8') as f:
                    f.write('<resourcelist name="usr">\n</resourcelist>\n')
                with open(os.path.join(folder, 'Example.mevok'), 'w', encoding='utf-8') as f:
                    f.write(code)
                with open(os.path.join(folder, 'example.cmml'), 'w', encoding='utf-8') as f:
                    f.write('<resourcelist name="usr">\n <resourcelist name="classes">\n'
                            '  <class name="Example" src="Example.mevok"/>\n </resourcelist>\n'
                            ' <resourcelist name="gen">\n  <generator className="Example" name="$example"/>\n'
                            ' </resourcelist>\n</resourcelist>\n')
                got, out = run([mevok, '--home', private_home, '--headless', '--frames', '30', '--console',
                                os.path.join(folder, 'example.cmml')], folder)
            elif kind == 'file':
                path = os.path.join(work, 'projects', args[0])
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(code)
                continue
            elif kind == 'play':
                page = os.path.join(work, 'projects', args[0])
                got, out = run([mevok, '--home', private_home, '--headless', '--frames', args[1], '--console', page],
                               os.path.dirname(page))
            elif kind == 'copy':
                path = os.path.join(work, 'projects', args[1])
                os.makedirs(os.path.dirname(path), exist_ok=True)
                shutil.copy(os.path.join(home, args[0]), path)
                continue
            elif kind == 'shown':
                continue
            elif kind == 'command':
                got, out = run(['bash', '-c', as_typed(code)], projects, env)
                last_output = out
                for promise in re.findall(r'# prints: (.*)$', code, re.M):
                    if missing_lines([promise.strip()], out):
                        failures.append('line %d: the command does not print %r\n%s' % (line, promise.strip(), out))
            elif kind == 'output':
                promised = [l.rstrip() for l in code.split('\n') if l.strip()]
                if last_output is None:
                    failures.append('line %d: promised output without a command before it' % line)
                elif missing_lines(promised, last_output):
                    failures.append('line %d: the command before does not print %r\n%s' %
                                    (line, missing_lines(promised, last_output), last_output))
                continue
            else:
                failures.append('line %d: unknown marker %s' % (line, kind))
                continue
            if got != want:
                failures.append('line %d (%s): exit status %d, expected %d\n%s' % (line, kind, got, want, out))
    finally:
        shutil.rmtree(work)
    print('%d examples run' % sum(1 for e in found if e[1] in ('script', 'page', 'play', 'command')))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
