#!/usr/bin/env bash
# Builds the libFuzzer target with clang (ASan + UBSan) into ./build-fuzz,
# replays the regression inputs, then fuzzes the cartridge loader and the
# machine for about SECONDS seconds (default 60): three quarters with free
# mutation, a quarter walking every header value. A finding fails the run and
# prints the reproducer.
#   usage: scripts/run-fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
corpus=$build/fuzz-corpus
findings=$build/fuzz-findings

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVARKEL_FUZZ=ON
cmake --build "$build" --target varkel_fuzz varkel_fuzz_seeds
fuzzer=$build/tests/fuzz/varkel_fuzz
rm -rf "$findings"  # only this run's findings are reported
mkdir -p "$corpus" "$findings"
cp -n "$build"/tests/fuzz/seeds/*.nes "$corpus"/

export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

report() {
  local found
  found=$(find "$findings" -type f | head -n 1)
  echo "varkel fuzz: FINDING in $1" >&2
  if [ -n "$found" ]; then
    echo "reproducer: $found ($(stat -c %s "$found") bytes); replay with: $fuzzer $found" >&2
    od -A x -t x1z "$found" | head -n 64 >&2
  fi
  exit 1
}

options=(-timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/")
shopt -s nullglob
regressions=(tests/fuzz/regressions/*.nes)
if [ ${#regressions[@]} -gt 0 ]; then
  "$fuzzer" "${options[@]}" "${regressions[@]}" || report "the regression inputs"
fi
free=$((seconds * 3 / 4))
"$fuzzer" "${options[@]}" -max_total_time="$free" "$corpus" || report "free mutation"
VARKEL_FUZZ_HEADER_WALK=1 "$fuzzer" "${options[@]}" -max_total_time=$((seconds - free)) "$corpus" \
  || report "the header walk"
echo "varkel fuzz: no findings in $seconds s"
