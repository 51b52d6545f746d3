#!/usr/bin/env python3
"""Every #include in src/ keeps to the "may include" column of the layer table
in docs/architecture.md: a file may include its own folder and the folders its
row names (in backticks; "everything" for all), and a header of SDL only where
its row says "SDL" (and, where the row names files, in those files only). Usage: include_rules_test.py ARCHITECTURE_MD SRC_DIR"""
import os
import re
import sys


def read_table(doc):
    rows = {}
    in_table = False
    for line in open(doc, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 4 and cells[0] == "layer" and cells[-1] == "may include":
            in_table = True
            continue
        if not in_table:
            continue
        if not line.startswith("|"):
            break
        if set(cells[0]) <= set("-: "):
            continue
        layer = re.match(r"`([\w/]+)/`", cells[0])
        if not layer:
            sys.exit("include_rules: a row without a `folder/` in its first cell: " + line.strip())
        may = cells[-1]
        rows[layer.group(1)] = {
            "allowed": set(re.findall(r"`([\w/]+)`", may)),
            "everything": may.startswith("everything"),
            "sdl": "SDL" in may,
            "sdl_files": set(re.findall(r"`([\w.]+\.(?:cpp|h))`", may)),
        }
    if not rows:
        sys.exit("include_rules: no layer table with a 'may include' column in " + doc)
    return rows


def layer_of(path, rows):
    """The longest layer folder that holds path (relative to src/)."""
    best = None
    for layer in rows:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main():
    doc, src = sys.argv[1], sys.argv[2]
    rows = read_table(doc)
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src)
            own = layer_of(rel, rows)
            if own is None:
                faults.append(f"{rel}: in no layer of the table")
                continue
            row = rows[own]
            for number, line in enumerate(open(full, encoding="utf-8", errors="replace"), 1):
                m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                if not m:
                    continue
                kind, target = m.groups()
                if kind == "<":
                    if not target.startswith("SDL"):
                        continue
                    if not row["sdl"] or (row["sdl_files"] and name not in row["sdl_files"]):
                        faults.append(f"{rel}:{number}: <{target}>: the row of {own}/ allows no SDL header here")
                    continue
                if "/" not in target:
                    continue  # the file's own folder
                theirs = layer_of(target, rows)
                if theirs is None or theirs == own or row["everything"] or theirs in row["allowed"]:
                    continue
                faults.append(f'{rel}:{number}: "{target}" ({theirs}/) is not in the may-include list of {own}/')
    for f in faults:
        print(f)
    print(f"{0 if faults else 1} passed, {1 if faults else 0} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
