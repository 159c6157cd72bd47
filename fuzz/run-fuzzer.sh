#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEED_CORPUS WORK_CORPUS SECONDS [LIBFUZZER_OPTION...]
# Runs one fuzzer for a bounded time on a fresh copy of its seed corpus; new
# inputs it finds go to the copy only. Any finding makes the fuzzer exit
# non-zero and leaves its input (crash-*, leak-*, ...) in the work folder.
# Further options (such as -max_len=N) go to the fuzzer as they are.
# The test run starts from one seed, so that it tries the same inputs every
# time and a finding can be run again; PLOVER_FUZZ_SEED=0 lets libFuzzer pick
# a new seed each run, for a longer search (PLOVER_FUZZ_SECONDS at configure).
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
cp -R "$seeds"/. "$work"/
cd "$work"
exec "$fuzzer" -seed="${PLOVER_FUZZ_SEED:-1}" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work.findings-" "$@" "$work"
