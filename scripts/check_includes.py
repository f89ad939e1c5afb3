#!/usr/bin/env python3
"""Checks the include directions of src/ against the rules block of ARCHITECTURE.md.

Usage: check_includes.py [--root DIR] [--qt-widgets DIR]
  --root        the tree (holds ARCHITECTURE.md and src/); default: this script's parent
  --qt-widgets  the QtWidgets include folder, to tell a widget header from others
A line "only <folders>: <prefixes>" keeps the headers (<...>) whose names start with a prefix
to those folders; a line "word <files>: <names>" keeps the names (as whole words, in includes and
code, not in // comments) to those files under src/.
Exits 1 and lists every offending line when a rule is broken.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.cxx')


def read_rules(architecture):
    with open(architecture, encoding='utf-8') as f:
        text = f.read()
    block = re.search(r'```include-rules\n(.*?)```', text, re.S)
    if not block:
        raise SystemExit(f'{architecture}: no ```include-rules block')
    allowed, no_widgets, only, words = {}, set(), [], []
    for line in block.group(1).splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith('no-widgets:'):
            no_widgets.update(line.split(':', 1)[1].split())
            continue
        if line.startswith('word ') and ':' in line:
            files, names = line[len('word '):].split(':', 1)
            words.append((set(files.split()), re.compile(r'\b(' + '|'.join(map(re.escape, names.split())) + r')\b')))
            continue
        if line.startswith('only ') and ':' in line:
            folders, prefixes = line[len('only '):].split(':', 1)
            only.append((set(folders.split()), tuple(prefixes.split())))
            continue
        if '->' not in line:
            raise SystemExit(f'{architecture}: cannot read rule line "{line}"')
        left, right = line.split('->', 1)
        for folder in left.split():
            allowed.setdefault(folder, set()).update(right.split())
            allowed[folder].add(folder)
    return allowed, no_widgets, only, words


def folder_of(src, path):
    rel = os.path.relpath(path, src)
    return rel.split(os.sep, 1)[0]


def check(root, qt_widgets):
    src = os.path.join(root, 'src')
    allowed, no_widgets, only, words = read_rules(os.path.join(root, 'ARCHITECTURE.md'))
    widget_headers = set(os.listdir(qt_widgets)) if qt_widgets and os.path.isdir(qt_widgets) else set()
    problems = []
    for entry in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, entry)) and entry not in allowed:
            problems.append(f'src/{entry}/: folder not placed in a layer of ARCHITECTURE.md')
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(dirpath, name)
            own = folder_of(src, path)
            if own not in allowed:
                continue
            rel = os.path.relpath(path, root)
            own_file = os.path.relpath(path, src).replace(os.sep, '/')
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    for files, pattern in words:
                        w = pattern.search(line.split('//', 1)[0])
                        if w and own_file not in files:
                            problems.append(f'{rel}:{number}: only {" ".join(sorted(files))} may use {w.group(1)}')
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == '"':
                        candidates = [os.path.join(dirpath, target), os.path.join(src, target)]
                        found = next((c for c in candidates if os.path.isfile(c)), None)
                        if not found:
                            continue
                        used = folder_of(src, os.path.normpath(found))
                        if used not in allowed[own]:
                            problems.append(f'{rel}:{number}: {own} may not use {used} ("{target}")')
                    else:
                        name = target.split('/')[-1]
                        for folders, prefixes in only:
                            if own not in folders and (target.startswith(prefixes) or name.startswith(prefixes)):
                                problems.append(f'{rel}:{number}: only {" ".join(sorted(folders))} may use <{target}>')
                        if own in no_widgets and (target.startswith('QtWidgets/')
                                                  or ('/' not in target and target in widget_headers)):
                            problems.append(f'{rel}:{number}: {own} may not use widgets (<{target}>)')
    return problems


def self_test(qt_widgets):
    """The check itself must catch a wrong include: run it over a small tree made to break it."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        write('ARCHITECTURE.md', '```include-rules\nlow ->\nhigh -> low\nno-widgets: low\nonly low: QEngine\n'
                                 'word low/Save.cpp: QSaveFile\n```\n')
        write('src/low/Save.cpp', '#include <QSaveFile>\nQSaveFile f;\n')
        write('src/low/A.h', '#pragma once\n#include "low/B.h"\n#include <QString>\n')
        write('src/low/B.h', '#pragma once\n')
        write('src/high/W.h', '#pragma once\n#include "low/A.h"\n#include "W2.h"\n#include <QLabel>\n')
        write('src/high/W2.h', '#pragma once\n')
        if check(root, qt_widgets):
            return 'a clean tree was refused'
        write('src/low/C.cpp', '#include "high/W.h"\n#include "../high/W2.h"\n')
        if len(check(root, qt_widgets)) != 2:
            return 'an upward include was not caught'
        os.remove(os.path.join(root, 'src/low/C.cpp'))
        if qt_widgets:
            write('src/low/D.cpp', '#include <QLabel>\n#include <QtWidgets/QDialog>\n')
            if len(check(root, qt_widgets)) != 2:
                return 'a widget header in a no-widgets folder was not caught'
            os.remove(os.path.join(root, 'src/low/D.cpp'))
        write('src/low/E.cpp', '#include <QEngineView>\n')
        write('src/high/E.cpp', '#include <QEngineView>\n#include <QtEngine/QEnginePage>\n')
        if len(check(root, qt_widgets)) != 2:
            return 'a header kept to one folder was not caught elsewhere'
        os.remove(os.path.join(root, 'src/high/E.cpp'))
        write('src/high/S.cpp', '#include "low/A.h"\n// not QSaveFile: it loses the last bytes\nvoid f() { QSaveFile x; }\n')
        write('src/low/S.h', '#include <QSaveFile>\n')
        if len(check(root, qt_widgets)) != 2:
            return 'a name kept to one file was not caught elsewhere'
        os.remove(os.path.join(root, 'src/high/S.cpp'))
        os.remove(os.path.join(root, 'src/low/S.h'))
        os.makedirs(os.path.join(root, 'src/stray'))
        if len(check(root, qt_widgets)) != 1:
            return 'a folder outside every layer was not caught'
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument('--qt-widgets', default='')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        failure = self_test(args.qt_widgets)
        print(failure or 'the include check catches what it should')
        return 1 if failure else 0
    problems = check(args.root, args.qt_widgets)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) against ARCHITECTURE.md')
        return 1
    print('include directions: all as ARCHITECTURE.md allows')
    return 0


if __name__ == '__main__':
    sys.exit(main())
