#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program on installed
# examples: each must exit with 0 and give exactly its recorded picture.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "$*" >&2
    exit 1
}
doc="$prefix/share/doc/plovane"
[ -x "$prefix/bin/plovane" ] || fail "bin/plovane is not installed"
[ -f "$prefix/share/man/man1/plovane.1" ] || fail "share/man/man1/plovane.1 is not installed"
[ -f "$doc/examples/sunset.txt" ] || fail "the examples are not installed"
[ -f "$doc/examples/convert/sample.bmp" ] || fail "the sample picture is not installed"
if [ -f "$source/docs/manual/html/index.html" ]; then
    [ -f "$doc/manual/index.html" ] || fail "the manual is not installed"
fi

# A new picture: the example copied out of the (possibly read-only) installed folder.
cp "$doc/examples/sunset.txt" "$work/"
(cd "$work" && "$prefix/bin/plovane" sunset.txt </dev/null >sunset.log) ||
    fail "the installed program failed on sunset.txt: $(tail -n 3 "$work/sunset.log")"
(cd "$work" && sha256sum --quiet -c "$doc/examples/expected/sunset.sha256") ||
    fail "sunset.bmp differs from its recorded digest"

# A conversion of the installed sample picture.
cp "$doc/examples/convert/tint.txt" "$doc/examples/convert/sample.bmp" "$work/"
(cd "$work" && "$prefix/bin/plovane" tint.txt sample.bmp </dev/null >tint.log) ||
    fail "the installed program failed on tint.txt: $(tail -n 3 "$work/tint.log")"
(cd "$work" && sha256sum --quiet -c "$doc/examples/convert/expected/tint.sha256") ||
    fail "tint.bmp differs from its recorded digest"
