#!/usr/bin/env bash
# The three-glow scene at 2560 x 1600 sent to standard output (-o -), whole runs on 1 to all of
# the machine's threads, each count pinned to as many cores (the highest-numbered first, away
# from core 0's interrupts), interleaved in one hyperfine run: prints a Markdown table of medians.
#
# Usage: bench/threads.sh PLOVANE [COUNTS]   COUNTS defaults to "1 2 3 4 6 8 N", N the cores.
# RUNS=n sets the runs of each (default 31).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
"$here/../tools/install_packages.sh" bench

plovane=$(realpath "$1")
cores=$(nproc)
counts=${2:-"1 2 3 4 6 8 $cores"}
runs=${RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/scenes/three_glows_2560.txt" "$work/"
cd "$work"

commands=()
for count in $counts; do
    [ "$count" -le "$cores" ] || continue
    first=$((cores - count))
    commands+=(-n "$count" "env PLOVANE_THREADS=$count taskset -c $first-$((cores - 1)) \
$plovane -o - three_glows_2560.txt")
done
hyperfine -N --style none --warmup 2 --runs "$runs" --export-json times.json "${commands[@]}" \
    >/dev/null
header="| threads (2560 x 1600, \`-o -\`) |"
rule="|---|"
row="| ms |"
while IFS=$'\t' read -r count median; do
    header+=" $count |"
    rule+="---:|"
    row+=" $median |"
done < <(jq -r '.results[] | "\(.command)\t\(.median * 1000 | . * 10 | round / 10)"' times.json)
printf '%s\n%s\n%s\n' "$header" "$rule" "$row"
