#!/usr/bin/env python3
"""Checks that the program's texts reach the translation system and that every
translation is complete.

  translations.py literals SRC_DIR
      Fails on each string literal holding a Cyrillic letter that is not, as a
      whole argument, the text of tr(), QCoreApplication::translate() or one of
      the QT_TR_NOOP / QT_TRANSLATE_NOOP marks: such a text is shown in Russian
      whatever the language. A text that must stay as it is (written to a
      file, data the program reads back) carries a comment
          // not translated: <the reason>
      at the end of its line, or alone on the line above it.

  translations.py unfinished BUILD_DIR LUPDATE CMAKE GENERATE_PROJECT
      Runs lupdate, as the build's <target>_lupdate targets do, on each
      translation project of the build (BUILD_DIR/**/.lupdate/*_project.cmake)
      but into temporary copies of its .ts files, and fails on every message
      those copies hold without a translation, and on what lupdate says about
      a source line (a tr() in a class without Q_OBJECT, for one). A .ts file
      that does not exist is skipped. The files in the source tree are never
      touched. GENERATE_PROJECT is Qt's GenerateLUpdateProject.cmake.
"""
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# --- literals ---------------------------------------------------------------

CYRILLIC = re.compile('[\u0400-\u04ff]')
ESCAPED_CYRILLIC = re.compile(r'\\u04[0-9a-fA-F]{2}|\\U000004[0-9a-fA-F]{2}')
MARKER = re.compile(r'not translated:\s*(.*)$')
# The functions whose literal arguments lupdate takes, and which arguments:
# the text, and the translator's disambiguation beside it.
TRANSLATING = {
    'tr': (0, 1),
    'translate': (1, 2),
    'QT_TR_NOOP': (0,),
    'QT_TR_NOOP_UTF8': (0,),
    'QT_TR_N_NOOP': (0,),
    'QT_TRANSLATE_NOOP': (1,),
    'QT_TRANSLATE_NOOP_UTF8': (1,),
    'QT_TRANSLATE_N_NOOP': (1,),
    'QT_TRANSLATE_NOOP3': (1, 2),
    'QT_TRANSLATE_N_NOOP3': (1, 2),
}
OPENERS, CLOSERS = '([{', ')]}'
RAW_STRING = re.compile(r'(u8|u|U|L)?R"([^ ()\\\t\n]{0,16})\(')
STRING = re.compile(r'(u8|u|U|L)?(["\'])')
WORD = re.compile(r"[A-Za-z_][A-Za-z_0-9]*|[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*")


def tokens(text):
    """(kind, value, line) of a C++ source: 'str' (a string or character
    literal, value its body), 'id' (identifier or number), 'p' (punctuation);
    and the comments by line, as {line: [(text, alone_on_line)]}."""
    out, comments = [], {}
    i, line, n = 0, 1, len(text)
    line_has_code = False
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            line_has_code = False
            i += 1
        elif c in ' \t\r\f\v\\':
            i += 1
        elif text.startswith('//', i):
            end = text.find('\n', i)
            end = n if end < 0 else end
            comments.setdefault(line, []).append((text[i + 2:end], not line_has_code))
            i = end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            line += text.count('\n', i, end)
            i = end
        else:
            m = RAW_STRING.match(text, i)
            if m:
                close = ')' + m.group(2) + '"'
                end = text.find(close, m.end())
                end = n if end < 0 else end
                out.append(('str', text[m.end():end], line))
                line += text.count('\n', i, end)
                i = end + len(close)
                line_has_code = True
                continue
            m = STRING.match(text, i)
            if m:
                quote = m.group(2)
                j = m.end()
                while j < n and text[j] != quote and text[j] != '\n':
                    j += 2 if text[j] == '\\' else 1
                out.append(('str', text[m.end():j], line))
                i = j + 1
                line_has_code = True
                continue
            m = WORD.match(text, i)
            if m:
                out.append(('id', m.group(0), line))
                i = m.end()
            else:
                out.append(('p', c, line))
                i += 1
            line_has_code = True
    return out, comments


def literal_groups(toks):
    """Adjacent literals, which the compiler joins into one: (first index,
    last index) into toks."""
    groups, i = [], 0
    while i < len(toks):
        if toks[i][0] == 'str':
            j = i
            while j + 1 < len(toks) and toks[j + 1][0] == 'str':
                j += 1
            groups.append((i, j))
            i = j + 1
        else:
            i += 1
    return groups


def enclosing_call(toks, first, last):
    """(function name, argument index) when the literals first..last are one
    whole argument of a call, else None."""
    if first == 0 or last + 1 >= len(toks):
        return None
    before, after = toks[first - 1], toks[last + 1]
    if before[:2] not in (('p', '('), ('p', ',')) or after[:2] not in (('p', ')'), ('p', ',')):
        return None
    depth, commas = 0, 0
    for k in range(first - 1, -1, -1):
        kind, value, _ = toks[k]
        if kind != 'p':
            continue
        if value in CLOSERS:
            depth += 1
        elif value in OPENERS:
            if depth == 0:
                if value != '(' or k == 0 or toks[k - 1][0] != 'id':
                    return None
                return toks[k - 1][1], commas
            depth -= 1
        elif value == ',' and depth == 0:
            commas += 1
    return None


def marker_lines(comments):
    """Lines whose literals a marker with a reason covers, and the lines of
    markers that give none."""
    covered, bare = set(), []
    for line, items in comments.items():
        for text, alone in items:
            m = MARKER.search(text)
            if not m:
                continue
            if len(re.findall(r'\w+', m.group(1))) < 2:
                bare.append(line)
                continue
            covered.add(line + 1 if alone else line)
    return covered, bare


def has_cyrillic(body):
    return bool(CYRILLIC.search(body) or ESCAPED_CYRILLIC.search(body))


def check_literals(root):
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                toks, comments = tokens(f.read())
            covered, bare = marker_lines(comments)
            where = os.path.relpath(path, root)
            for line in bare:
                faults.append(f'{where}:{line}: "not translated:" gives no reason')
            for first, last in literal_groups(toks):
                if not any(has_cyrillic(toks[k][1]) for k in range(first, last + 1)):
                    continue
                line = toks[first][2]
                if line in covered:
                    continue
                call = enclosing_call(toks, first, last)
                if call and call[0] in TRANSLATING and call[1] in TRANSLATING[call[0]]:
                    continue
                text = ''.join(toks[k][1] for k in range(first, last + 1))
                shown = text if len(text) <= 60 else text[:57] + '...'
                faults.append(f'{where}:{line}: "{shown}" does not go through tr() or translate()')
    return faults


# --- unfinished translations ----------------------------------------------

KEYWORDS = {'TS_FILES', 'SOURCES', 'INCLUDE_DIRECTORIES', 'LUPDATE_OPTIONS', 'LRELEASE_OPTIONS', 'OPTIONS',
            'RESOURCE_PREFIX', 'QM_FILES_OUTPUT_VARIABLE', 'OUTPUT_TARGETS', 'NO_GLOBAL_TARGET'}


def lupdate_options(cmake_lists, target):
    """The lupdate options the CMake file gives target's translations."""
    with open(cmake_lists, encoding='utf-8') as f:
        text = re.sub(r'#.*', '', f.read())
    call = re.search(r'\bqt6?_add_(translations|lupdate)\s*\(\s*' + re.escape(target) + r'\b([^)]*)\)', text)
    if not call:
        raise ValueError(f'{cmake_lists} has no qt_add_translations({target} ...)')
    words = shlex.split(call.group(2))
    key = 'LUPDATE_OPTIONS' if call.group(1) == 'translations' else 'OPTIONS'
    if key not in words:
        return []
    options = []
    for word in words[words.index(key) + 1:]:
        if word in KEYWORDS:
            break
        if '${' in word or '$<' in word:
            raise ValueError(f'{cmake_lists}: the option {word} is a CMake expression this check cannot read')
        options.append(word)
    return options


def unfinished_messages(ts_path):
    tree = ET.parse(ts_path)
    left = []
    for context in tree.getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            kind = translation.get('type') if translation is not None else 'unfinished'
            if kind in ('vanished', 'obsolete'):
                continue
            if message.get('numerus') == 'yes':
                forms = translation.findall('numerusform') if translation is not None else []
                empty = not forms or any(not (form.text or '').strip() for form in forms)
            else:
                empty = translation is None or not (translation.text or '').strip()
            if kind == 'unfinished' or empty:
                left.append((name, message.findtext('source')))
    return left


def check_unfinished(build_dir, lupdate, cmake, generate_project):
    faults = []
    projects = sorted(glob.glob(os.path.join(build_dir, '**', '.lupdate', '*_project.cmake'), recursive=True))
    if not projects:
        return [f'no translation project under {build_dir}: configure the build first']
    for project in projects:
        target = os.path.basename(project)[:-len('_project.cmake')]
        with tempfile.TemporaryDirectory() as tmp:
            generated = os.path.join(tmp, 'project.json')
            run = subprocess.run([cmake, f'-DIN_FILE={project}', f'-DOUT_FILE={generated}', '-P', generate_project],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f'{target}: the lupdate project could not be made: {run.stderr.strip()}')
                continue
            with open(generated, encoding='utf-8') as f:
                description = json.load(f)
            try:
                options = lupdate_options(description['projectFile'], target)
            except ValueError as error:
                faults.append(f'{target}: {error}')
                continue
            copies = {}
            for ts in description['translations']:
                if not os.path.isfile(ts):
                    print(f'{target}: {ts} does not exist, skipped')
                    continue
                copy = os.path.join(tmp, f'{len(copies)}_{os.path.basename(ts)}')
                shutil.copyfile(ts, copy)
                copies[copy] = ts
            if not copies:
                continue
            description['translations'] = list(copies)
            with open(generated, 'w', encoding='utf-8') as f:
                json.dump(description, f)
            run = subprocess.run([lupdate, '-project', generated] + options, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f'{target}: lupdate failed ({run.returncode}): {run.stderr.strip()}')
                continue
            # What lupdate says of a source line names the file; its remarks on
            # its own options do not.
            for said in run.stderr.splitlines():
                if re.match(r'^/[^:]+:\d+:', said):
                    faults.append(f'{target}: {said}')
            for copy, ts in copies.items():
                for context, source in unfinished_messages(copy):
                    shown = source.replace('\n', '\\n')
                    faults.append(f'{os.path.basename(ts)}: {context}: "{shown}" has no translation')
    return faults


def main():
    if len(sys.argv) == 3 and sys.argv[1] == 'literals':
        faults = check_literals(sys.argv[2])
    elif len(sys.argv) == 6 and sys.argv[1] == 'unfinished':
        faults = check_unfinished(*sys.argv[2:])
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
