#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in the tests' tree, build-test, and runs each for
# a bounded time on a copy of its seed corpus (the test command runs them with
# the other tests). A crash, a sanitizer report or a broken invariant fails the
# run; the input is left in build-test/fuzz/corpus-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOVER_SANITIZE=ON \
  -DPLOVER_BENCHMARKS=OFF >/dev/null
cmake --build build-test -j2
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-test
ctest -j2 -L fuzz --output-on-failure
