"""docs/kernel-api.md and the kernel agree: every class it gives a section
compiles in a script (a missing one is "... is not defined."), and its list of
what is not in this version names none of them.
usage: kernel_api_test.py MEVOK HOME KERNEL_API_MD"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Sections about something other than a class.
NOT_CLASSES = {'Patterns', 'Globals'}


def sections(text):
    """{heading: body} of the level-2 sections."""
    parts = re.split(r'^## (.+)$', text, flags=re.M)
    return {parts[i].strip(): parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def main(argv):
    mevok, home, doc = (os.path.abspath(a) for a in argv[1:4])
    with open(doc, encoding='utf-8') as f:
        found = sections(f.read())
    missing_part = found.pop('Not in this version', '')
    classes = [name for heading in found for name in heading.split(', ')
               if re.fullmatch(r'[A-Z]\w*', name) and name not in NOT_CLASSES]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        private_home = os.path.join(work, 'home')  # the class cache stays out of the source tree
        shutil.copytree(os.path.join(home, 'kernel'), os.path.join(private_home, 'kernel'))
        for name in classes:
            path = os.path.join(work, 'Uses%s.mevok' % name)
            with open(path, 'w') as f:
                f.write('extends Object;\nif (0) { x = new %s(); }\nprint("ok");\n' % name)
            done = subprocess.run([mevok, '--home', private_home, '--script', path, '--console'], cwd=work,
                                  capture_output=True, text=True, timeout=60)
            if done.returncode != 0 or done.stdout.strip() != 'ok':
                failures.append('%s: documented, but %s' % (name, (done.stdout + done.stderr).strip()))
    for name in classes:
        if re.search(r'`(classes\.\w+\.)?%s`' % name, missing_part):
            failures.append('%s: documented and listed as not in this version' % name)
    print('%d classes checked' % len(classes))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
