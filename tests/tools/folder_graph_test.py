#!/usr/bin/env python3
"""The folder-graph check on small trees: it must pass a clean house and
refuse a cycle between folders and a widget header outside src/ui."""
import os
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]

CASES = [
    # name, {path: text}, expected exit code, text the report must hold
    ('clean house', {
        'common/Text.h': '#include <string>\n',
        'map/Tile.cpp': '#include "common/Text.h"\n#include <QImage>\n',
        'ui/Form.cpp': '#include "map/Tile.h"\n#include <QWidget>\n',
    }, 0, 'map -> common (1)'),
    ('cycle between engines', {
        'map/Tile.cpp': '#include "phone/Port.h"\n',
        'phone/Port.cpp': '#include "map/Tile.h"\n',
    }, 1, 'FAULT cycle: map -> phone -> map'),
    ('engine includes a window header', {
        'map/Build.cpp': '#include "ui/Form1.h"\n',
        'ui/Form1.cpp': '#include "map/Build.h"\n',
    }, 1, 'map/Build.cpp: includes the window header ui/Form1.h'),
    ('engine includes a widget header', {
        'phone/Pass.cpp': '#include <QLineEdit>\n',
    }, 1, 'phone/Pass.cpp: includes the widget header <QLineEdit>'),
    ('widgets module outside ui', {
        'history/Window.cpp': '#include <QtWidgets/QListWidget>\n',
    }, 1, 'widget header <QtWidgets/QListWidget>'),
]

failed = 0
for name, files, code, expected in CASES:
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        run = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
        if run.returncode != code or expected not in run.stdout:
            failed += 1
            print(f'FAIL {name}: exit {run.returncode} (want {code}), output:\n{run.stdout}')
        else:
            print(f'ok   {name}')
print(f'{len(CASES) - failed} passed, {failed} failed')
sys.exit(1 if failed else 0)
