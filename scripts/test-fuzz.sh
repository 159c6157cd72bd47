#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded time on
# a copy of its seed corpus. A crash, a sanitizer report or a broken invariant
# fails the run; the input is left in build-fuzz/fuzz/corpus-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOVER_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-fuzz
ctest -j2 -L fuzz --output-on-failure
