#!/usr/bin/env bash
# Installs what is missing, builds Plover with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, which also builds the fuzzers in the same
# tree) and runs every test headless, the fuzzers for a bounded time among
# them; also runs the threaded tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
# Tests must never reach the desktop's own keyring or display: a window test
# that closes would otherwise change the user's stored password.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/plover-test-run.XXXXXX")
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOVER_SANITIZE=ON \
  -DPLOVER_BENCHMARKS=OFF >/dev/null
cmake --build build-test -j2
# The tests spend much of their time waiting for modems, servers and the
# fuzzers' clocks: they run while the ThreadSanitizer tree builds, which is
# niced so that the tests get the processors first. Their output follows
# once both are done.
main_log=build-test/test-run.log
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  cd build-test
  ctest -j4 --output-on-failure --timeout 600
) >"$main_log" 2>&1 &
main_tests=$!
tsan_status=0
nice -n 10 bash scripts/test-tsan.sh || tsan_status=$?
main_status=0
wait "$main_tests" || main_status=$?
echo "== The tests of the sanitizer build (build-test)"
cat "$main_log"
[ "$main_status" -eq 0 ] && [ "$tsan_status" -eq 0 ]
