#!/usr/bin/env bash
# Frames and instructions per second of CPU time, as the headless runner runs
# the reference cartridges: every frame drawn, with and without the WAV
# writer (sound synthesis on), and one frame in 60 drawn. Every drawn frame
# is presented in 32-bit pixels, as a window shows it, so the figures count
# the whole work of a shown frame. The first two columns are the run loop's
# processor time as --bench reports it; the last is the whole process's
# (user + system, start-up included). Rounds are interleaved and each figure
# is the median of the rounds, since the machine may be shared. The
# cartridges are copied first: boards with RAM write a save file beside the
# cartridge. Runners named after ROUNDS (another build, say) run in the same
# rounds, each run beside the first's, and get a table of their own, so that
# two builds are compared on the same drift of the machine.
#
#   bash bench/speed.sh [RUNNER] [ROUNDS] [RUNNER ...]
set -euo pipefail
cd "$(dirname "$0")/.."
runners=("${1:-build/tools/varkel-headless}" "${@:3}")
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

shown="--present --depth 4"
modes=("skip1:--skip 1 $shown" "skip1+wav:--skip 1 $shown --wav $work/out.wav" "skip60:--skip 60 $shown")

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

declare -A times loop instructions
for ((r = 0; r < rounds; ++r)); do
    for c in "${cartridges[@]}"; do
        for m in "${modes[@]}"; do
            name=${m%%:*}
            for n in "${!runners[@]}"; do
                key="$n|$c|$name"
                # shellcheck disable=SC2086
                t=$(cpu_seconds "$work/last.txt" "${runners[$n]}" "$work/$(basename "$c")" --frames $frames --bench ${m#*:})
                times["$key"]+="$t "
                loop["$key"]+="$(sed -n 's/.* frames in \([0-9.]*\) s.*/\1/p' "$work/last.txt") "
                instructions["$key"]=$(sed -n 's/.*instructions=\([0-9]*\).*/\1/p' "$work/last.txt")
            done
        done
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# The run loop's own figures (what --bench prints), then frames/s of the
# whole process, start-up and shutdown included.
for n in "${!runners[@]}"; do
    ((${#runners[@]} == 1)) || echo "${runners[$n]}:"
    printf "%-28s %-10s %10s %11s %16s\n" cartridge mode "frames/s" "M instr/s" "whole frames/s"
    for c in "${cartridges[@]}"; do
        for m in "${modes[@]}"; do
            key="$n|$c|${m%%:*}"
            t=$(echo "${times["$key"]}" | median)
            l=$(echo "${loop["$key"]}" | median)
            awk -v c="$c" -v m="${m%%:*}" -v t="$t" -v l="$l" -v f=$frames -v i="${instructions["$key"]}" \
                'BEGIN {printf "%-28s %-10s %10.0f %11.1f %16.0f\n", c, m, f / l, i / l / 1e6, f / t}'
        done
    done
done
