#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer that src/LAYERS does not let its own
# layer include, or of a folder that is no layer; when a folder of src/ is no layer; or when
# src/LAYERS names a layer it does not list. Prints each offending line.
set -u
src=${1:-$(dirname "$0")/../src}
declare -A mayInclude=()
declare -a order=()
status=0
while IFS= read -r line; do
    case $line in '#'* | '') continue ;; esac
    if [[ $line != *:* ]]; then
        echo "src/LAYERS: \"$line\" has no colon after its layer"
        status=1
        continue
    fi
    read -r layer <<<"${line%%:*}"
    if [ -n "${mayInclude[$layer]+listed}" ]; then
        echo "src/LAYERS: $layer is listed twice"
        status=1
    fi
    order+=("$layer")
    # Spaces on both sides, so that a layer is found as a whole word.
    read -r -a included <<<"${line#*:}"
    mayInclude[$layer]=" ${included[*]} "
done <"$src/LAYERS"
for layer in "${order[@]}"; do
    for other in ${mayInclude[$layer]}; do
        if [ -z "${mayInclude[$other]+listed}" ]; then
            echo "src/LAYERS: $layer may include $other, which is not listed"
            status=1
        fi
    done
done
while IFS= read -r file; do
    relative=${file#"$src"/}
    own=${relative%%/*}
    [ "$own" = "$relative" ] && continue # main.cpp sits above every layer
    if [ -z "${mayInclude[$own]+listed}" ]; then
        echo "$relative: the folder $own is not listed in src/LAYERS"
        status=1
        continue
    fi
    while IFS= read -r line; do
        header=${line#*\"}
        header=${header%%\"*}
        layer=${header%%/*}
        [ "$layer" = "$header" ] && continue
        [ "$layer" = "$own" ] && continue
        if [ -z "${mayInclude[$layer]+listed}" ]; then
            echo "$relative includes $header: $layer is no layer"
            status=1
        elif [[ ${mayInclude[$own]} != *" $layer "* ]]; then
            echo "$relative includes $header: $own may not include $layer"
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' -o -name '*.def' | sort)
[ "$status" -eq 0 ] && echo "layers: every include is one src/LAYERS allows"
exit "$status"
