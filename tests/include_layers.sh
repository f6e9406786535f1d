#!/usr/bin/env bash
# Keeps the core's rooms layered: a file in core/ROOM includes only its own
# room, the rooms its row below names and the host side (platform/). Each
# row names only rooms on earlier rows, so no include cycle between rooms
# can form; a room that is not on a row fails too. Usage: include_layers.sh
# [PROJECT_FOLDER], by default the folder above this script.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# room | the rooms below it that it may include | what of platform/ it may include
layers=(
  "record  |                                  | platform/binary_file.h"
  "apu     | record                           | platform/"
  "cpu     | record apu                       | platform/"
  "input   | record                           | platform/"
  "mappers | record cpu apu input             | platform/"
  "ppu     | record mappers                   | platform/"
  "state   | record cpu apu input mappers ppu | platform/"
  "machine | record cpu apu input mappers ppu state | platform/"
)

declare -A below platform
failures=0
fail() {
    echo "include layers: $*" >&2
    failures=$((failures + 1))
}

seen=" "
for row in "${layers[@]}"; do
    IFS='|' read -r room rooms host <<<"$row"
    room=$(echo $room)
    for lower in $rooms; do
        [[ $seen == *" $lower "* ]] || fail "the row of $room names $lower, which is not on an earlier row"
    done
    below[$room]=$(echo $rooms)
    platform[$room]=$(echo $host)
    seen+="$room "
done

for folder in "$root"/core/*/; do
    room=$(basename "$folder")
    if [[ -z ${below[$room]+set} ]]; then
        fail "core/$room has no row in tests/include_layers.sh: add one saying which rooms it may include"
        continue
    fi
    allowed=" $room ${below[$room]} "
    while IFS=: read -r file line text; do
        [[ $text =~ \"([^\"]*)\" ]] && path=${BASH_REMATCH[1]}
        where=${file#"$root"/}:$line
        case $path in
            core/*/*)
                target=${path#core/}
                target=${target%%/*}
                [[ $allowed == *" $target "* ]] ||
                    fail "$where includes $path; core/$room may include only itself and: ${below[$room]:-no other room}"
                ;;
            platform/*)
                [[ $path == "${platform[$room]}"* ]] ||
                    fail "$where includes $path; core/$room may include only ${platform[$room]} of platform/"
                ;;
            *) fail "$where includes \"$path\": the core includes its own files by project path (core/ROOM/...)" ;;
        esac
    done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder"*.h "$folder"*.cpp 2>/dev/null || true)
done

if ((failures > 0)); then
    echo "include layers: $failures finding(s); the rows in tests/include_layers.sh say what each room may include" >&2
    exit 1
fi
echo "include layers: every core include goes to its own room or one below"
