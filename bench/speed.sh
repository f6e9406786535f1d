#!/usr/bin/env bash
# Frames and instructions per second of CPU time, as the headless runner runs
# the reference cartridges: every frame drawn, with and without the WAV
# writer (sound synthesis on), and one frame in 60 drawn. Rounds are
# interleaved and each figure is the median of the rounds, since the machine
# may be shared. The cartridges are copied first: boards with RAM write a
# save file beside the cartridge.
#
#   bash bench/speed.sh [RUNNER] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
runner=${1:-build/tools/varkel-headless}
rounds=${2:-5}
frames=3000
roms=${VARKEL_ROMS:-../shared/roms}
cartridges=(games/nes15-NTSC.nes ppu/spritecans.nes cpu/nestest.nes mappers/rastesam4-mmc3.nes games/Duelito.nes)

if [[ ! -d $roms ]]; then
    echo "no cartridge folder at $roms: nothing to measure" >&2
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for c in "${cartridges[@]}"; do cp "$roms/$c" "$work/"; done

modes=("skip1:--skip 1" "skip1+wav:--skip 1 --wav $work/out.wav" "skip60:--skip 60")

# CPU seconds (user + system) of one run, to the millisecond, from the
# shell's own accounting of its children; the run's output goes to $1.
cpu_seconds() {
    local out=$1
    shift
    (
        "$@" >"$out"
        times
    ) | awk 'NR == 2 {
        split($1, u, /[ms]/); split($2, s, /[ms]/)
        printf "%.3f\n", u[1] * 60 + u[2] + s[1] * 60 + s[2]
    }'
}

declare -A times instructions
for ((r = 0; r < rounds; ++r)); do
    for c in "${cartridges[@]}"; do
        for m in "${modes[@]}"; do
            name=${m%%:*}
            # shellcheck disable=SC2086
            t=$(cpu_seconds "$work/last.txt" "$runner" "$work/$(basename "$c")" --frames $frames ${m#*:})
            times["$c|$name"]+="$t "
            instructions["$c|$name"]=$(sed -n 's/.*instructions=\([0-9]*\).*/\1/p' "$work/last.txt")
        done
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf "%-28s %-10s %14s %16s\n" cartridge mode "frames/s" "M instr/s"
for c in "${cartridges[@]}"; do
    for m in "${modes[@]}"; do
        name=${m%%:*}
        t=$(echo "${times["$c|$name"]}" | median)
        awk -v c="$c" -v m="$name" -v t="$t" -v f=$frames -v i="${instructions["$c|$name"]}" \
            'BEGIN {printf "%-28s %-10s %14.0f %16.1f\n", c, m, f / t, i / t / 1e6}'
    done
done
