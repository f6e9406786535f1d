#!/usr/bin/env bash
# Builds everything (the program, the tests, the benchmarks) and runs every
# test twice: a normal Release build, then the core and its tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, where any report fails the
# run. Then a clang build fuzzes the cartridge and state loaders and the
# machine for about 60 seconds in all (scripts/run-fuzz.sh); a finding fails
# the run. At the end it says how many tests the normal build skipped, and why.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARKEL_SANITIZE=ON
cmake --build build-sanitize
ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/run-fuzz.sh 60
bash scripts/report-skips.sh build
