#!/usr/bin/env python3
"""The translations check finds a Russian text that bypasses tr(), and a
message a .ts file leaves without English, and leaves alone what is right:
translated texts, comments, marked data, English literals, a complete or a
missing .ts file; the .ts files it checks are never changed.

  translations_test.py CHECK LUPDATE CMAKE GENERATE_PROJECT"""
import os
import subprocess
import sys
import tempfile

LITERAL_CASES = [
    # (what it shows, source text, faults expected)
    ('translated texts', 'void A::F() {\n  setText(tr("Карта"));\n  translate("Ctx", "Выход");\n'
     '  tr("Файл %1" " записан").arg(x);\n  tr("Снимки", "спутник");\n}\n', 0),
    ('static tables marked for translation', 'const char* const k[] = {QT_TRANSLATE_NOOP("Tabs", "Карта"),\n'
     '                          QT_TR_NOOP("Настройки")};\n', 0),
    ('comments and English', '// Карта в комментарии\n/* «Выход» */\nauto s = QStringLiteral("Plover");\n', 0),
    ('a text outside tr()', 'label->setText(QString::fromUtf8("Карта"));\n', 1),
    ('Ru() and U() literals', 'ShowMessage(Ru("СМС не отправлено."));\nbutton->setText(U("Стоп"));\n', 2),
    ('a literal that is part of the argument only', 'tr(ok ? "Да" : "Нет");\ntr("Файл " + name);\n', 3),
    ('the disambiguation is not the text of translate()', 'translate("Карта", "Map");\n', 1),
    ('an escaped Cyrillic letter', 'setText(QString::fromUtf8("\\u041a"));\n', 1),
    ('a marker with its reason, above or beside',
     '// not translated: the letter is a value the file stores\nEdit3->setText(U("С"));\n'
     'Write(Ru("В"));  // not translated: written to options.dat as it is\n', 0),
    ('a marker without a reason covers nothing', '// not translated:\nEdit3->setText(U("С"));\n', 2),
    ('a raw string', 'auto t = QString::fromUtf8(R"(Карта "big")");\n', 1),
]

SOURCE = '''#include <QCoreApplication>
const char* const kTexts[] = {QT_TRANSLATE_NOOP("Ctx", "Привет"), QT_TRANSLATE_NOOP("Ctx", "Пока")};
'''

TS_HEAD = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="en" sourcelanguage="ru_RU">\n'


def ts_file(messages):
    body = ''.join(f'    <message>\n        <source>{s}</source>\n        {t}\n    </message>\n' for s, t in messages)
    return f'{TS_HEAD}<context>\n    <name>Ctx</name>\n{body}</context>\n</TS>\n'


UNFINISHED_CASES = [
    # (what it shows, .ts text or None for no file, faults expected)
    ('every message translated', ts_file([('Привет', '<translation>Hello</translation>'),
                                           ('Пока', '<translation>Bye</translation>')]), 0),
    ('a message marked unfinished', ts_file([('Привет', '<translation>Hello</translation>'),
                                              ('Пока', '<translation type="unfinished">Bye</translation>')]), 1),
    ('an empty translation', ts_file([('Привет', '<translation></translation>'),
                                       ('Пока', '<translation>Bye</translation>')]), 1),
    ('a text the .ts does not know yet', ts_file([('Привет', '<translation>Hello</translation>')]), 1),
    ('no .ts file', None, 0),
]


def check_literals(check):
    failures = 0
    for what, text, expected in LITERAL_CASES:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'a.cpp'), 'w', encoding='utf-8') as f:
                f.write(text)
            run = subprocess.run([sys.executable, check, 'literals', folder], capture_output=True, text=True)
            found = [line for line in run.stdout.splitlines() if line.strip()]
            if len(found) != expected or run.returncode != (1 if expected else 0):
                failures += 1
                print(f'literals, {what}: expected {expected} faults, found {len(found)} (exit {run.returncode})')
                print('\n'.join(found))
    return failures


def make_project(root, source, ts_text):
    """A build folder with one translation project, as qt_add_translations
    leaves it: the CMake file naming the target, the source, the .ts file."""
    with open(os.path.join(root, 'a.cpp'), 'w', encoding='utf-8') as f:
        f.write(source)
    with open(os.path.join(root, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
        f.write('qt_add_translations(demo TS_FILES a_en.ts SOURCES a.cpp\n'
                '  LUPDATE_OPTIONS -source-language ru_RU -target-language en -locations none -no-obsolete)\n')
    ts = os.path.join(root, 'a_en.ts')
    if ts_text is not None:
        with open(ts, 'w', encoding='utf-8') as f:
            f.write(ts_text)
    lupdate_dir = os.path.join(root, 'build', '.lupdate')
    os.makedirs(lupdate_dir)
    with open(os.path.join(lupdate_dir, 'demo_project.cmake'), 'w', encoding='utf-8') as f:
        f.write(f'set(lupdate_project_file "{root}/CMakeLists.txt")\nset(lupdate_include_paths "")\n'
                f'set(lupdate_sources "{root}/a.cpp")\nset(lupdate_translations "{ts}")\n')
    return ts


def check_unfinished(check, tools):
    failures = 0
    cases = list(UNFINISHED_CASES)
    # lupdate's own word on a source line is a fault too, beside the message
    # it files under the class's name, which has no translation.
    cases.append(('tr() in a class without Q_OBJECT',
                  ts_file([('Привет', '<translation>Hello</translation>'), ('Пока', '<translation>Bye</translation>')]),
                  2, SOURCE + 'class Plain { void F() { tr("Пока"); } };\n'))
    for case in cases:
        what, ts_text, expected = case[:3]
        source = case[3] if len(case) > 3 else SOURCE
        with tempfile.TemporaryDirectory() as root:
            ts = make_project(root, source, ts_text)
            run = subprocess.run([sys.executable, check, 'unfinished', os.path.join(root, 'build')] + tools,
                                 capture_output=True, text=True)
            found = [line for line in run.stdout.splitlines() if line.strip() and 'skipped' not in line]
            after = open(ts, encoding='utf-8').read() if os.path.exists(ts) else None
            if len(found) != expected or run.returncode != (1 if expected else 0):
                failures += 1
                print(f'unfinished, {what}: expected {expected} faults, found {len(found)} (exit {run.returncode})')
                print('\n'.join(found), run.stderr)
            if after != ts_text:
                failures += 1
                print(f'unfinished, {what}: the check changed the .ts file it read')
    return failures


def main():
    check, tools = sys.argv[1], sys.argv[2:5]
    failures = check_literals(check) + check_unfinished(check, tools)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
