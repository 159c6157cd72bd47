#!/usr/bin/env python3
"""Fails when a GoogleTest source uses one of QtTest's verifying macros
(QVERIFY, QCOMPARE, QTRY_*, QFAIL, ...). Inside a GoogleTest body they report
to QtTest's own log and never fail the test, so such a check can never fail.
QtTest's plain functions (QTest::qWait, QTest::qWaitFor, QTest::mouseClick)
are fine: their results go through GoogleTest's assertions.

Usage: qtest_macros.py TESTS_DIR
"""
import os
import re
import sys

GTEST = re.compile(r'^\s*#\s*include\s*[<"]gtest/', re.M)
MACRO = re.compile(r'\b(QVERIFY\w*|QCOMPARE\w*|QTRY_\w+|QFAIL|QEXPECT_FAIL|QSKIP|QFETCH\w*|QTEST)\s*\(')
COMMENT = re.compile(r'//.*?$|/\*.*?\*/', re.S | re.M)


def strip_comments(text):
    # Keeps the line count, so that line numbers stay right.
    return COMMENT.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def scan(root):
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            if not GTEST.search(text):
                continue
            code = strip_comments(text)
            for number, line in enumerate(code.split('\n'), 1):
                for match in MACRO.finditer(line):
                    faults.append(f'{os.path.relpath(path, root)}:{number}: {match.group(1)} never fails a GoogleTest')
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = scan(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
