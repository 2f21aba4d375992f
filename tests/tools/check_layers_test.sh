#!/usr/bin/env bash
# Tests of tools/check_layers.sh on small trees of its own, and of the real tree against the table
# of ARCHITECTURE.md. Usage: check_layers_test.sh SOURCE_DIR
set -u
root=$1
check=$root/tools/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of three layers in a row and one beside them: top may include mid and base, mid only
# base, side only base; ghost is listed but has no folder yet.
make_tree() {
    local tree=$1
    mkdir -p "$tree/top" "$tree/mid" "$tree/side" "$tree/base"
    cat >"$tree/LAYERS" <<'LAYERS'
# comment
top:  mid base
mid:  base
side: base
ghost: base
base:
LAYERS
    printf '#include "mid/m.h"\n#include "base/b.h"\n#include <vector>\n' >"$tree/top/t.cpp"
    printf '#pragma once\n#include "base/b.h"\n#include "mid/other.h"\n' >"$tree/mid/m.h"
    printf '#include "side/s.h"\n' >"$tree/side/s.cpp"
    printf '#pragma once\n' >"$tree/base/b.h"
    printf 'int main() {}\n#include "top/t.h"\n' >"$tree/main.cpp"
}

# expect NAME STATUS TEXT EDIT: a fresh tree, EDIT run in it, then the check must end with STATUS
# and print TEXT.
expect() {
    local name=$1 status=$2 text=$3 edit=$4
    local tree=$work/$name
    make_tree "$tree"
    (cd "$tree" && eval "$edit")
    local output code
    output=$(bash "$check" "$tree")
    code=$?
    if [ "$code" -ne "$status" ] || [[ $output != *"$text"* ]]; then
        echo "FAIL $name: status $code, output:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect allowed_tree 0 "every include is one src/LAYERS allows" ":"
expect upward_include 1 "base/b.h includes top/t.h: base may not include top" \
    "echo '#include \"top/t.h\"' >>base/b.h"
expect sideways_include 1 "mid/m.h includes side/s.h: mid may not include side" \
    "echo '#include \"side/s.h\"' >>mid/m.h"
expect indented_include 1 "side/s.cpp includes mid/m.h: side may not include mid" \
    "echo '  #  include \"mid/m.h\"' >>side/s.cpp"
expect folder_not_listed 1 "extra/e.cpp: the folder extra is not listed in src/LAYERS" \
    "mkdir extra && echo '#include \"base/b.h\"' >extra/e.cpp"
expect include_of_no_layer 1 "top/t.cpp includes vendor/v.h: vendor is no layer" \
    "echo '#include \"vendor/v.h\"' >>top/t.cpp"
expect unknown_layer_named 1 "src/LAYERS: mid may include bottom, which is not listed" \
    "sed -i 's/^mid:  base/mid:  base bottom/' LAYERS"
expect layer_listed_twice 1 "src/LAYERS: mid is listed twice" "echo 'mid: base' >>LAYERS"
expect line_without_colon 1 "src/LAYERS: \"side base\" has no colon after its layer" \
    "sed -i 's/^side: base/side base/' LAYERS"

# The real tree passes, and an engine header included by the BMP writer does not.
real=$work/real
cp -r "$root/src" "$real"
if ! bash "$check" "$real" >/dev/null; then
    echo "FAIL real_tree: the source tree does not pass"
    failures=$((failures + 1))
fi
echo '#include "engine/pixel_engine.h"' >>"$real/bmp/bmp_writer.cpp"
output=$(bash "$check" "$real")
if [ $? -eq 0 ] || [[ $output != *"bmp/bmp_writer.cpp includes engine/pixel_engine.h"* ]]; then
    echo "FAIL real_tree_bmp_to_engine: $output"
    failures=$((failures + 1))
else
    echo "ok   real_tree_bmp_to_engine"
fi

# The table of ARCHITECTURE.md says what src/LAYERS says: the same layers in the same order, each
# with the same layers it may include ("nothing" for none).
from_layers=$(grep -v -e '^#' -e '^$' "$root/src/LAYERS" |
    sed -E 's/[[:space:]]+$//; s/:[[:space:]]*/:/; s/[[:space:]]+/ /g')
from_table=$(sed -n '/^| layer (top first)/,/^$/p' "$root/ARCHITECTURE.md" | tail -n +3 |
    grep '^|' | awk -F'|' '{
        layer = $2; gsub(/[ `\/]/, "", layer)
        may = $4; gsub(/`|,/, "", may); gsub(/^ +| +$/, "", may); gsub(/ +/, " ", may)
        if (may == "nothing") may = ""
        print layer ":" may
    }')
if [ "$from_layers" != "$from_table" ]; then
    echo "FAIL architecture_table: src/LAYERS and ARCHITECTURE.md differ"
    diff <(echo "$from_layers") <(echo "$from_table")
    failures=$((failures + 1))
else
    echo "ok   architecture_table"
fi

[ "$failures" -eq 0 ]
