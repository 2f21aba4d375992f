#!/usr/bin/env bash
# Renders every example script with the given program and writes a PNG thumbnail of each picture
# into docs/gallery/. The pictures are checked against examples/expected/ and
# examples/convert/expected/ (sha256sum -c form); with --record the digests are written anew
# instead, for an example whose script was changed on purpose.
#   tools/gallery.sh [--record] PROGRAM
set -euo pipefail
record=0
if [ "${1:-}" = "--record" ]; then record=1; shift; fi
if [ $# -ne 1 ]; then
    echo "usage: tools/gallery.sh [--record] PROGRAM" >&2
    exit 2
fi
program="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
gallery="$root/docs/gallery"
width=240
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$gallery"

# Renders one script in the work folder (the picture is written beside it): render DIR NAME [INPUT]
render() {
    local dir="$1" name="$2"
    shift 2
    cp "$dir/$name.txt" "$work/"
    (cd "$work" && "$program" "$name.txt" "$@" </dev/null >"$name.log") || {
        echo "$name.txt failed:" >&2
        tail -n 5 "$work/$name.log" >&2
        exit 1
    }
    local digest="$dir/expected/$name.sha256"
    if [ $record -eq 1 ]; then
        (cd "$work" && sha256sum "$name.bmp") >"$digest"
    elif ! (cd "$work" && sha256sum --quiet -c "$digest"); then
        echo "$name.bmp differs from $digest" >&2
        exit 1
    fi
    # A thumbnail without time stamps, so that the same picture gives the same file.
    convert "$work/$name.bmp" -resize "${width}x" -strip \
        -define png:exclude-chunks=date,time "$gallery/$name.png"
}

for script in "$root"/examples/*.txt; do
    render "$root/examples" "$(basename "$script" .txt)"
done
cp "$root/examples/convert/sample.bmp" "$work/"
for script in "$root"/examples/convert/*.txt; do
    name="$(basename "$script" .txt)"
    # scene.txt renders the sample picture itself; the others convert it.
    if [ "$name" = scene ]; then
        render "$root/examples/convert" "$name"
    else
        render "$root/examples/convert" "$name" sample.bmp
    fi
done
echo "Thumbnails written to $gallery"
