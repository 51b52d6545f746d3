"""`mevok --new FOLDER`, then the play command its README gives, as a newcomer
runs them: the project plays, the hero moves with the arrow keys, and a second
--new into the same folder is refused.

usage: new_project_test.py MEVOK HOME WORK"""
import os
import re
import shlex
import shutil
import subprocess
import sys


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def main(mevok, home, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # A private program folder of what a new project needs: the class files in
    # its Temp are this test's own, and nothing that other players running
    # beside it write (settings, Temp) is copied while it changes.
    private = os.path.join(work, 'home')
    for part in ('kernel', 'Templates'):
        shutil.copytree(os.path.join(home, part), os.path.join(private, part),
                        ignore=shutil.ignore_patterns('Cookies*', '*.tmp*', 'Temp'))
    if os.path.exists(os.path.join(home, 'tones.wdt')):
        shutil.copy(os.path.join(home, 'tones.wdt'), private)
    home = private
    folder = os.path.join(work, 'Zoë’s first game')

    made = subprocess.run([mevok, '--home', home, '--new', folder], capture_output=True, text=True)
    if made.returncode != 0:
        fail('--new exited %d: %s' % (made.returncode, made.stderr))
    for name in ('default.mevokprj', 'title.cmml', 'Hero.mevok', 'images/hero.bmp', 'README.md'):
        if not os.path.isfile(os.path.join(folder, name)):
            fail('--new made no ' + name)
    project = open(os.path.join(folder, 'default.mevokprj'), encoding='utf-8').read()
    if '<param name="title" value="Zoë’s first game"/>' not in project:
        fail('the project is not titled after its folder:\n' + project)

    # The README's play command: the first command of its "Play" section.
    readme = open(os.path.join(folder, 'README.md'), encoding='utf-8').read()
    section = re.search(r'## 1\. Play.*?```sh\n(.*?)\n```', readme, re.S)
    if not section:
        fail('the README has no play command')
    command = shlex.split(section.group(1))
    if command[0] != 'mevok':
        fail('the play command does not start with mevok: ' + section.group(1))
    # The right arrow held for frames 5-24: the hero walks 4 pixels a frame.
    replay = os.path.join(work, 'replay.txt')
    with open(replay, 'w') as f:
        f.write('5 key 39 down\n25 key 39 up\n')
    shot = os.path.join(work, 'shot.png')
    played = subprocess.run([mevok, '--home', home, '--headless', '--frames', '40', '--console',
                             '--input', replay, '--screenshot', shot] + command[1:],
                            cwd=folder, capture_output=True, text=True, timeout=100)
    if played.returncode != 0 or played.stdout != 'The hero is ready: move it with the arrow keys.\n':
        fail('the play command gave %d:\n%s%s' % (played.returncode, played.stdout, played.stderr))
    probe = os.environ.get('PNG_PROBE')
    if probe:
        # The hero starts at (280, 200) and ends 80 pixels to the right; the
        # greeting is inked at the top left.
        wanted = ['280,200=303030', '360,200=FFC83C', '16,16,200x24/303030=ink']
        checked = subprocess.run([probe, shot] + [w.split('=')[0] for w in wanted],
                                 capture_output=True, text=True)
        if checked.stdout.split() != wanted:
            fail('the screenshot shows %s, not %s' % (checked.stdout.split(), wanted))

    again = subprocess.run([mevok, '--home', home, '--new', folder], capture_output=True, text=True)
    if again.returncode != 1 or 'already exists' not in again.stderr:
        fail('a second --new into the folder gave %d: %s' % (again.returncode, again.stderr))
    print('1 passed, 0 failed')


if __name__ == '__main__':
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
