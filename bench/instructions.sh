#!/usr/bin/env bash
# Instructions per pixel of whole runs of plovane on the scenes of bench/scenes/, counted by
# Valgrind's callgrind: the total it collected for the process divided by the pixels of the
# picture written. Counts, unlike times, hold still on a shared machine, so ratios are stated in
# them.
#
# Usage: bench/instructions.sh PLOVANE [SCENE...]
#   Without scenes, every scene of bench/scenes/ except the large ones (names ending in _2560);
#   BENCH_LARGE=1 adds those (a minute or more each under Valgrind).
set -euo pipefail

plovane=$(realpath "$1")
shift
scene_dir=$(cd "$(dirname "$0")/scenes" && pwd)

scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then
    for path in "$scene_dir"/*.txt; do
        name=$(basename "$path" .txt)
        if [[ "$name" == *_2560 ]] && [ "${BENCH_LARGE:-0}" != 1 ]; then continue; fi
        scenes+=("$name")
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A little-endian 32-bit field of a file at a byte offset.
read_u32() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }

printf '%-22s %10s %16s %12s\n' scene pixels instructions "per pixel"
for name in "${scenes[@]}"; do
    name=${name%.txt}
    name=$(basename "$name")
    cp "$scene_dir/$name.txt" "$work/"
    (cd "$work" && PLOVANE_THREADS=1 valgrind --tool=callgrind \
        --callgrind-out-file="$work/$name.callgrind" "$plovane" "$name.txt" \
        </dev/null >"$work/$name.out" 2>"$work/$name.err") || {
        echo "$name: plovane or valgrind failed" >&2
        cat "$work/$name.err" >&2
        exit 1
    }
    collected=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/$name.err")
    width=$(read_u32 "$work/$name.bmp" 18)
    height=$(read_u32 "$work/$name.bmp" 22)
    pixels=$((width * height))
    awk -v n="$name" -v p="$pixels" -v c="$collected" \
        'BEGIN { printf "%-22s %10d %16.0f %12.1f\n", n, p, c, c / p }'
    rm -f "$work/$name".*
done
