#!/usr/bin/env bash
# Whole-process times, in one hyperfine run: plovane on the three-glow scene at 640 x 400 and
# 2560 x 1600, on one thread and on all of them (and the larger on eight), a picture of the
# background alone at 2560 x 1600 on one thread, side by side with the program as it was (a
# baseline binary) and with the hand-written floor loop of bench/floor/ (built here with -O3
# -march=native); the nested and transformed scenes on one thread; a conversion of a 24-bit picture
# against a new picture of the same size; and ImageMagick drawing the nearest picture it can, once
# with its native radial gradients and once with an -fx expression that computes the same bells
# and the same gamma as plovane; the three-glow pictures and the gradients also written as PNG.
# Prints a Markdown table of medians, then the speed goals' ratios, with the playground's engine
# (web/, in node) on the three-glow scene.
#
# Usage: bench/compare.sh PLOVANE [BASELINE]
#   BASELINE (or the variable BASELINE) is the program to compare with; without it the goals'
#   ratios are left out. RUNS=n sets the runs of plovane, the floor and the gradients (default
#   20). The -fx form is interpreted per pixel and takes about half a minute at 640 x 400 on one
#   core: FX_RUNS=n (default 3) runs of it, FX_RUNS=0 none; FX_LARGE=1 adds the 2560 x 1600 one
#   (about ten minutes a run).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
"$here/../tools/install_packages.sh" bench

plovane=$(realpath "$1")
baseline=${2:-${BASELINE:-}}
[ -n "$baseline" ] && baseline=$(realpath "$baseline")
runs=${RUNS:-20}
fx_runs=${FX_RUNS:-3}
threads=$(nproc)

# ImageMagick 7 is "magick"; Debian's 6 installs "convert-im6.q16" behind the "convert" link.
# The binary itself is timed, not whatever "convert" a PATH entry puts first.
if command -v magick >/dev/null; then
    im=(magick)
elif command -v convert-im6.q16 >/dev/null; then
    im=(convert-im6.q16)
else
    im=(convert)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/scenes/three_glows.txt" "$here/scenes/three_glows_2560.txt" \
    "$here/scenes/nested_lights.txt" "$here/scenes/transformed_lights.txt" "$work/"
cd "$work"
# A picture of the background alone: what the output costs without any light.
echo "S 2560,1600" >empty_2560.txt
# The floor, built for this machine.
"${CXX:-c++}" -O3 -march=native -std=c++20 -o floor "$here/floor/three_glows_floor.cpp"
# A 24-bit picture of the scene's size to convert, and a conversion script that draws the same
# glows over it: the conversion's cost per pixel against a new picture's.
PLOVANE_THREADS=1 "$plovane" three_glows.txt </dev/null >/dev/null
mv three_glows.bmp photo.bmp
{ echo "FI"; grep -v "^'" three_glows.txt; } >convert_glows.txt
# The same at 2560 x 1600, converted on eight threads beside the new picture on eight.
PLOVANE_THREADS=1 "$plovane" three_glows_2560.txt </dev/null >/dev/null
mv three_glows_2560.bmp photo_2560.bmp
{ echo "FI"; grep -v "^'" three_glows_2560.txt; } >convert_glows_2560.txt

# The glows of the scene at a picture size: width height scale, where scale is width / 640.
# Colours are the scene's, linear (255 x (c / 255)^1.8, as plovane reads them) for the -fx form.
gradients() {
    local w=$1 h=$2 s=$3
    local cx cy r
    r=$(awk -v s="$s" 'BEGIN { print 2.5 * 64 * s }')  # the bell is below 1/500 beyond 2.5 widths
    printf -- '-size %sx%s xc:black' "$w" "$h"
    for light in "255,40,40 -80 -40" "40,255,40 80 -40" "60,80,255 0 70"; do
        read -r colour dx dy <<<"$light"
        cx=$(awk -v w="$w" -v d="$dx" -v s="$s" 'BEGIN { print (w - 1) / 2 + d * s }')
        cy=$(awk -v h="$h" -v d="$dy" -v s="$s" 'BEGIN { print (h - 1) / 2 + d * s }')
        printf -- ' ( -size %sx%s -define gradient:center=%s,%s -define gradient:radii=%s,%s' \
            "$w" "$h" "$cx" "$cy" "$r" "$r"
        printf -- ' radial-gradient:rgb(%s)-black ) -compose plus -composite' "$colour"
    done
}

fx_expression() {
    local w=$1 h=$2 s=$3
    awk -v w="$w" -v h="$h" -v s="$s" 'BEGIN {
        split("255,40,40 40,255,40 60,80,255", colours, " ")
        split("-80,-40 80,-40 0,70", offsets, " ")
        sum = ""
        for (k = 1; k <= 3; ++k) {
            split(colours[k], c, ",")
            split(offsets[k], o, ",")
            for (n = 1; n <= 3; ++n) c[n] = (c[n] / 255) ^ 1.8
            sum = sum (k > 1 ? "+" : "") \
                sprintf("channel(%g,%g,%g,0,0)*exp(-((i-%g)^2+(j-%g)^2)/%g)", c[1], c[2], c[3],
                        (w - 1) / 2 + o[1] * s, (h - 1) / 2 + o[2] * s, (64 * s) ^ 2)
        }
        printf "pow(%s,1/1.8)", sum
    }'
}

small_gradients=$(gradients 640 400 1)
large_gradients=$(gradients 2560 1600 4)
small_fx=$(fx_expression 640 400 1)
large_fx=$(fx_expression 2560 1600 4)

fail() {
    cat "$work/hyperfine.log" >&2
    exit 1
}
# Each plovane command, then the same with the baseline right after it.
commands=()
add() {  # name, then the command line after the program
    local name=$1
    shift
    commands+=(-n "plovane, $name" "$plovane $*")
    if [ -n "$baseline" ]; then commands+=(-n "baseline, $name" "$baseline $*"); fi
}
add "640 x 400, 1 thread" three_glows.txt
add "640 x 400, $threads threads" three_glows.txt
add "2560 x 1600, 1 thread" three_glows_2560.txt
add "2560 x 1600, $threads threads" three_glows_2560.txt
if [ "$threads" != 8 ]; then add "2560 x 1600, 8 threads" three_glows_2560.txt; fi
add "empty 2560 x 1600, 1 thread" empty_2560.txt
add "nested, 1 thread" nested_lights.txt
add "transformed, 1 thread" transformed_lights.txt
add "conversion, 1 thread" convert_glows.txt photo.bmp
add "conversion 2560 x 1600, 8 threads" convert_glows_2560.txt photo_2560.bmp
# The same pictures written as PNG (the program as it was writes only BMP), with the same
# console as the BMP rows, so that the two differ only in the file.
commands+=(-n "plovane, 640 x 400, 1 thread, PNG" "$plovane -o glows.png three_glows.txt")
commands+=(-n "plovane, 640 x 400, $threads threads, PNG" "$plovane -o glows.png three_glows.txt")
commands+=(-n "plovane, 2560 x 1600, 1 thread, PNG" "$plovane -o glows_2560.png three_glows_2560.txt")
commands+=(-n "plovane, 2560 x 1600, $threads threads, PNG"
    "$plovane -o glows_2560.png three_glows_2560.txt")
if [ "$threads" != 8 ]; then
    commands+=(-n "plovane, 2560 x 1600, 8 threads, PNG"
        "$plovane -o glows_2560.png three_glows_2560.txt")
fi
# The same at one thread as JPEG and WebP (quality 92), and as lossless WebP: the encoding's time
# beside BMP's and PNG's.
for format in jpg webp; do
    commands+=(-n "plovane, 640 x 400, 1 thread, $format" "$plovane -o glows.$format three_glows.txt")
    commands+=(-n "plovane, 2560 x 1600, 1 thread, $format"
        "$plovane -o glows_2560.$format three_glows_2560.txt")
done
commands+=(-n "plovane, 640 x 400, 1 thread, lossless webp"
    "$plovane --lossless -o glows.webp three_glows.txt")
# hyperfine -N runs no shell: the thread count of the name goes in through env.
for ((i = 0; i < ${#commands[@]}; i += 3)); do
    count=1
    if [[ "${commands[i + 1]}" =~ ,\ ([0-9]+)\ threads ]]; then count=${BASH_REMATCH[1]}; fi
    commands[i + 2]="env PLOVANE_THREADS=$count ${commands[i + 2]}"
done
hyperfine -N --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    "${commands[@]}" \
    -n "floor loop, 640 x 400, 1 thread" "./floor 640 400 floor.bmp" \
    -n "floor loop, 2560 x 1600, 1 thread" "./floor 2560 1600 floor_2560.bmp" \
    -n "ImageMagick radial gradients, 640 x 400" \
    "${im[*]} $small_gradients im_gradients.bmp" \
    -n "ImageMagick radial gradients, 2560 x 1600" \
    "${im[*]} $large_gradients im_gradients_2560.bmp" \
    -n "ImageMagick radial gradients, 640 x 400, PNG" \
    "${im[*]} $small_gradients im_gradients.png" \
    -n "ImageMagick radial gradients, 2560 x 1600, PNG" \
    "${im[*]} $large_gradients im_gradients_2560.png" \
    -n "ImageMagick radial gradients, 640 x 400, JPEG quality 92" \
    "${im[*]} $small_gradients -quality 92 im_gradients.jpg" \
    -n "ImageMagick radial gradients, 640 x 400, WebP quality 92" \
    "${im[*]} $small_gradients -quality 92 im_gradients.webp" \
    >"$work/hyperfine.log" || fail
fx_commands=(-n "ImageMagick -fx, 640 x 400"
    "${im[*]} -size 640x400 xc:black -fx '$small_fx' im_fx.bmp")
if [ "${FX_LARGE:-0}" = 1 ]; then
    fx_commands+=(-n "ImageMagick -fx, 2560 x 1600"
        "${im[*]} -size 2560x1600 xc:black -fx '$large_fx' im_fx_2560.bmp")
fi
if [ "$fx_runs" -gt 0 ]; then
    hyperfine -N --style basic --runs "$fx_runs" --export-json "$work/fx.json" \
        "${fx_commands[@]}" >>"$work/hyperfine.log" || fail
else
    echo '{"results": []}' >"$work/fx.json"
fi

echo "| Command | Median (ms) | Mean ± σ (ms) | Min (ms) | Runs |"
echo "|---|---:|---:|---:|---:|"
jq -s -r '[.[].results[]][] |
    "| \(.command) | \(.median * 1000 | floor) | \(.mean * 1000 | floor) ± \((.stddev // 0) * 1000 | floor) | \(.min * 1000 | floor) | \(.times | length) |"' \
    "$work/times.json" "$work/fx.json"
echo
echo "$threads threads here; plovane reads PLOVANE_THREADS, ImageMagick uses its own default."

# The goals: medians of plovane over the baseline, and the conversion over a new picture (both
# per pixel of the same size).
median() { jq -r --arg n "$1" '.results[] | select(.command == $n) | .median' "$work/times.json"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "| Goal | Ratio | Target |"
echo "|---|---:|---:|"
if [ -n "$baseline" ]; then
    for goal in "640 x 400, 1 thread|0.28" "640 x 400, $threads threads|0.6" \
        "2560 x 1600, 1 thread|0.2" "2560 x 1600, $threads threads|0.3" \
        "nested, 1 thread|0.35" "transformed, 1 thread|0.35" \
        "empty 2560 x 1600, 1 thread|0.5" "2560 x 1600, 8 threads|0.5"; do
        name=${goal%|*}
        echo "| $name, over the baseline | $(ratio "$(median "plovane, $name")" \
            "$(median "baseline, $name")") | ${goal#*|} |"
    done
fi
if [ "$threads" != 8 ]; then
    echo "| 2560 x 1600, $threads threads over 8 threads | $(ratio \
        "$(median "plovane, 2560 x 1600, $threads threads")" \
        "$(median "plovane, 2560 x 1600, 8 threads")") | 0.85 |"
fi
# PNG against BMP: the rows are compressed on the threads while they come in.
for size in "640 x 400" "2560 x 1600"; do
    counts=("1 thread" "$threads threads")
    [ "$size" = "2560 x 1600" ] && [ "$threads" != 8 ] && counts+=("8 threads")
    for count in "${counts[@]}"; do
        target=
        [ "$size, $count" = "2560 x 1600, 8 threads" ] && target=1.3
        echo "| PNG over BMP, $size, $count | $(ratio "$(median "plovane, $size, $count, PNG")" \
            "$(median "plovane, $size, $count")") | $target |"
    done
done
echo "| conversion over a new picture, 640 x 400, 1 thread | $(ratio \
    "$(median "plovane, conversion, 1 thread")" "$(median "plovane, 640 x 400, 1 thread")") | 1.1 |"
echo "| conversion over a new picture, 2560 x 1600, 8 threads | $(ratio \
    "$(median "plovane, conversion 2560 x 1600, 8 threads")" \
    "$(median "plovane, 2560 x 1600, 8 threads")") | 1.15 |"
# The playground's engine in node (WebAssembly), when the page and node are here.
if command -v node >/dev/null && [ -f "$here/../web/plovane.mjs" ]; then
    read -r web_median web_min < <(NODE_PATH=/usr/share/nodejs \
        node "$here/playground_time.mjs" three_glows.txt "$runs")
    echo "| playground in node, 640 x 400, median (min) in ms | $web_median ($web_min) | < 40 |"
fi
echo "| floor loop over plovane, 640 x 400, 1 thread | $(ratio \
    "$(median "floor loop, 640 x 400, 1 thread")" "$(median "plovane, 640 x 400, 1 thread")") | |"
echo "| floor loop over plovane, 2560 x 1600, 1 thread | $(ratio \
    "$(median "floor loop, 2560 x 1600, 1 thread")" \
    "$(median "plovane, 2560 x 1600, 1 thread")") | |"
