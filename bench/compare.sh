#!/usr/bin/env bash
# Whole-process times, in one hyperfine run: plovane on the three-glow scene at 640 x 400 and
# 2560 x 1600, on one thread and on all of them, and ImageMagick drawing the nearest picture it
# can, once with its native radial gradients and once with an -fx expression that computes the
# same bells and the same gamma as plovane; each written as BMP and as PNG (the -fx form as BMP
# only). Prints a Markdown table of medians, a column for each format.
#
# Usage: bench/compare.sh PLOVANE
#   RUNS=n sets the runs of plovane and of the gradients (default 20). The -fx form is
#   interpreted per pixel and takes about half a minute at 640 x 400 on one core: FX_RUNS=n
#   (default 3) runs of it; FX_LARGE=1 adds the 2560 x 1600 one (about ten minutes a run).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
"$here/../tools/install_packages.sh" bench

plovane=$(realpath "$1")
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
cp "$here/scenes/three_glows.txt" "$here/scenes/three_glows_2560.txt" "$work/"
cd "$work"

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
# Each picture is written as BMP and as PNG; the names end in " [bmp]" or " [png]", which the
# table below turns into its two columns.
commands=()
for threads_run in 1 "$threads"; do
    label="$threads_run thread"
    [ "$threads_run" = 1 ] || label="$threads_run threads"
    for scene in "three_glows 640 x 400" "three_glows_2560 2560 x 1600"; do
        read -r file size <<<"$scene"
        for format in bmp png; do
            commands+=(-n "plovane, $size, $label [$format]"
                "$plovane -q --threads $threads_run -o $file.$format $file.txt")
        done
    done
done
for format in bmp png; do
    commands+=(-n "ImageMagick radial gradients, 640 x 400 [$format]"
        "${im[*]} $small_gradients im_gradients.$format"
        -n "ImageMagick radial gradients, 2560 x 1600 [$format]"
        "${im[*]} $large_gradients im_gradients_2560.$format")
done
hyperfine -N --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    "${commands[@]}" >"$work/hyperfine.log" || fail
fx_commands=(-n "ImageMagick -fx, 640 x 400"
    "${im[*]} -size 640x400 xc:black -fx '$small_fx' im_fx.bmp")
if [ "${FX_LARGE:-0}" = 1 ]; then
    fx_commands+=(-n "ImageMagick -fx, 2560 x 1600"
        "${im[*]} -size 2560x1600 xc:black -fx '$large_fx' im_fx_2560.bmp")
fi
hyperfine -N --style basic --runs "$fx_runs" --export-json "$work/fx.json" "${fx_commands[@]}" \
    >>"$work/hyperfine.log" || fail

echo "| Command | BMP median (ms) | BMP mean ± σ (ms) | PNG median (ms) | PNG mean ± σ (ms) | Runs |"
echo "|---|---:|---:|---:|---:|---:|"
jq -s -r '[.[].results[]][] |
    (.command | capture("^(?<name>.*?)( \\[(?<format>bmp|png)\\])?$")) as $c |
    [$c.name, ($c.format // "bmp"), (.median * 1000 | floor),
     "\(.mean * 1000 | floor) ± \((.stddev // 0) * 1000 | floor)", (.times | length)] | @tsv' \
    "$work/times.json" "$work/fx.json" |
    awk -F '\t' '
        !($1 in seen) { seen[$1] = 1; order[++n] = $1 }
        { median[$1, $2] = $3; spread[$1, $2] = $4; count[$1] = $5 }
        END {
            for (i = 1; i <= n; ++i) {
                k = order[i]
                png = ((k, "png") in median) ? median[k, "png"] " | " spread[k, "png"] : "- | -"
                printf "| %s | %s | %s | %s | %s |\n", k, median[k, "bmp"], spread[k, "bmp"], png,
                    count[k]
            }
        }'
echo
echo "$threads threads here; plovane is given them with --threads, ImageMagick uses its own default."
