#!/usr/bin/env bash
# Configures Varkel into ./build (Release) and builds what a player runs: the
# desktop program (build/app/varkel), the runner (build/tools/varkel-headless)
# and the demo cartridge (build/cartridges/varkel-demo.nes). The tests and
# benchmarks are built by scripts/run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target varkel varkel-headless varkel_demo
