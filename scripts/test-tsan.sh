#!/usr/bin/env bash
# Builds the tests that run code on several threads with ThreadSanitizer in
# build-tsan and runs them (label "threaded"). A data race, a lock-order
# inversion or any other ThreadSanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# GCC's ThreadSanitizer: clang 14's stops on a check of its own in the child
# as soon as a test starts a process (the tile server, the broker).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOVER_TSAN=ON \
  -DPLOVER_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j2 --target plover_threaded_tests
export QT_QPA_PLATFORM=offscreen
# A suppression matches only a stack that can be restored: the longest history
# keeps the stack of a queued call that a busy worker (a history file being
# read) made long before the window ran it.
export TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0:history_size=7"
cd build-tsan
# Four at a time: these tests mostly wait for modems, servers and timers. On
# two processors four at a time took 142 s instead of 268 s, the processors
# still less than half busy.
ctest -j4 -L threaded --output-on-failure --timeout 600
