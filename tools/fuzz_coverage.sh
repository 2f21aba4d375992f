#!/usr/bin/env bash
# Replays the fuzz corpora through the coverage build of each target once and prints the line
# coverage of each file of src/, then the total.
# Usage: tools/fuzz_coverage.sh COVERAGE_BUILD FUZZ_BUILD TARGET...
# The corpora of a target: fuzz/corpus/TARGET (the committed seeds; for picture the fixtures of
# tests/fixtures/pictures) and FUZZ_BUILD/corpus-TARGET (what make fuzz found), where they exist.
set -euo pipefail
build=$1
fuzzBuild=$2
shift 2
source=$(cd "$(dirname "$0")/.." && pwd)
tool() {
    local name=$1
    if command -v "$name-14" > /dev/null; then echo "$name-14"; else echo "$name"; fi
}
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)
profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for target in "$@"; do
    corpora=("$source/fuzz/corpus/$target")
    [ "$target" = picture ] && corpora=("$source/tests/fixtures/pictures")
    [ -d "$fuzzBuild/corpus-$target" ] && corpora+=("$fuzzBuild/corpus-$target")
    # -runs=0 runs every input of the corpora once and nothing more.
    LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$build/${target}_fuzzer" -runs=0 \
        -timeout=10 -rss_limit_mb=2560 "${corpora[@]}" > "$profiles/$target.log" 2>&1 || {
        tail -20 "$profiles/$target.log"
        exit 1
    }
    objects+=(-object "$build/${target}_fuzzer")
done
"$profdata" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
# The first object goes without -object; the others with it.
"$cov" report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" \
    -ignore-filename-regex='(^|/)(fuzz|tests|include|usr)/' "$source/src" |
    sed -e "s|$source/||"
