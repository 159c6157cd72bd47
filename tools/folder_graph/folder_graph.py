#!/usr/bin/env python3
"""Prints which folders of src/ include headers of which others, and fails
when the folder graph has a cycle or when code outside src/ui reaches a
widget: a header of src/ui or of QtWidgets.

Usage: folder_graph.py [SRC_DIR]   (default: src beside this tool's folder)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
WIDGET_HEADERS = re.compile(r'^(QtWidgets/|Q(Application|Widget|Label|PushButton|CheckBox|ComboBox|LineEdit|'
                            r'RadioButton|ProgressBar|ScrollArea|ScrollBar|TabWidget|TabBar|GroupBox|ListWidget|'
                            r'MessageBox|FileDialog|ButtonGroup|SpinBox|AbstractSpinBox|Frame|MainWindow|Dialog|'
                            r'BoxLayout|HBoxLayout|VBoxLayout|GridLayout|Menu|Action|ToolTip|StatusBar)$)')
UI = 'ui'


def scan(src):
    edges = {}
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = rel.split(os.sep)[0]
            if folder == rel:
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                head = target.split('/')[0]
                if '/' in target and os.path.isdir(os.path.join(src, head)):
                    if head != folder:
                        edges.setdefault(folder, {}).setdefault(head, set()).add(rel)
                    if head == UI and folder != UI:
                        faults.append(f'{rel}: includes the window header {target}')
                elif folder != UI and WIDGET_HEADERS.match(target):
                    faults.append(f'{rel}: includes the widget header <{target}>')
    return edges, faults


def find_cycle(edges):
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == 'open':
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(edges):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'src')
    edges, faults = scan(os.path.abspath(src))
    print('Folder graph of src/ (folder -> folders whose headers it includes, with the number of files):')
    for folder in sorted(edges):
        targets = ', '.join(f'{t} ({len(files)})' for t, files in sorted(edges[folder].items()))
        print(f'  {folder} -> {targets}')
    cycle = find_cycle(edges)
    if cycle:
        faults.append('cycle: ' + ' -> '.join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            faults.append(f'  {a} -> {b} through ' + ', '.join(sorted(edges[a][b])))
    for fault in faults:
        print('FAULT ' + fault)
    print('folder graph: ' + ('fails' if faults else 'no cycle, no widget outside src/ui'))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
