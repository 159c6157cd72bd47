#!/usr/bin/env python3
"""The check finds each verifying macro in a GoogleTest file, and leaves
comments, QtTest's plain functions and files without GoogleTest alone."""
import os
import subprocess
import sys
import tempfile

CASES = [
    # (file name, text, faults expected)
    ('a.cpp', '#include <gtest/gtest.h>\nTEST(A, B) {\n  QTRY_COMPARE_WITH_TIMEOUT(x, 1, 10);\n}\n', 1),
    ('b.cpp', '#include <gtest/gtest.h>\nTEST(A, B) { QVERIFY(x); QCOMPARE(a, b); }\n', 2),
    ('c.h', '#include "gtest/gtest.h"\ninline void F() { QVERIFY2(x, "y"); }\n', 1),
    ('d.cpp', '#include <gtest/gtest.h>\n// QVERIFY(x) in a comment\n/* QCOMPARE(a, b) */\n'
              'TEST(A, B) { ASSERT_TRUE(QTest::qWaitFor([] { return true; }, 10)); }\n', 0),
    ('e.cpp', '#include <QTest>\nvoid QtOwnTest() { QVERIFY(true); }\n', 0),
]


def main():
    tool = sys.argv[1]
    failures = 0
    for name, text, expected in CASES:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                f.write(text)
            run = subprocess.run([sys.executable, tool, folder], capture_output=True, text=True)
            found = len([line for line in run.stdout.splitlines() if line.strip()])
            ok = found == expected and run.returncode == (1 if expected else 0)
            if not ok:
                failures += 1
                print(f'{name}: expected {expected} faults, found {found} (exit {run.returncode})\n{run.stdout}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
