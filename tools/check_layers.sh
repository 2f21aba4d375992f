#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own (src/LAYERS, top first),
# or of a folder that is no layer at all. Prints each offending line.
set -u
src=${1:-$(dirname "$0")/../src}
mapfile -t layers < <(grep -v -e '^#' -e '^$' "$src/LAYERS")
rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}
status=0
while IFS= read -r file; do
    relative=${file#"$src"/}
    own=${relative%%/*}
    [ "$own" = "$relative" ] && continue   # main.cpp sits above every layer
    ownRank=$(rank "$own")
    if [ "$ownRank" -lt 0 ]; then
        echo "$relative: the folder $own is not listed in src/LAYERS"
        status=1
        continue
    fi
    while IFS= read -r line; do
        header=${line#*\"}
        header=${header%%\"*}
        layer=${header%%/*}
        [ "$layer" = "$header" ] && continue
        layerRank=$(rank "$layer")
        if [ "$layerRank" -lt 0 ] || [ "$layerRank" -lt "$ownRank" ]; then
            echo "$relative includes $header: $layer is not below $own"
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
[ "$status" -eq 0 ] && echo "layers: no include runs upward"
exit "$status"
