#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds the outside C project of
# examples/embed against the installed package (find_package(Plovane), Plovane::plovane) and runs
# it: it renders from memory, gets an error back as a value, and renders again.
# Then it builds and runs tests/install/reentrant the same way: renders started from each callback
# of another, run as coroutines on one thread, and resumed on another thread.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/include/plovane.h" ] || fail "include/plovane.h is not installed"
ls "$prefix"/lib*/libplovane.a >/dev/null 2>&1 || fail "libplovane.a is not installed"

cp "$source/examples/embed/CMakeLists.txt" "$source/examples/embed/embed.c" "$work/"
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
    fail "the outside project does not configure: $(tail -n 5 "$work/configure.log")"
cmake --build "$work/build" >"$work/build.log" 2>&1 ||
    fail "the outside project does not build: $(tail -n 20 "$work/build.log")"
# The package brings no warning flags of the library's own build.
if grep -q -e '-Wconversion' -e '-Werror' "$work/build/CMakeFiles/embed.dir/flags.make"; then
    fail "the package passes the library's warning flags on"
fi
"$work/build/embed" >"$work/run.log" || fail "the outside program failed: $(cat "$work/run.log")"
grep -q "embed: all good" "$work/run.log" || fail "the outside program said: $(cat "$work/run.log")"

mkdir -p "$work/reentrant"
cp "$source/tests/install/reentrant/CMakeLists.txt" "$source/tests/install/reentrant/reentrant_renders.c" \
    "$work/reentrant/"
cmake -S "$work/reentrant" -B "$work/reentrant/build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/reentrant.log" 2>&1 && cmake --build "$work/reentrant/build" >>"$work/reentrant.log" 2>&1 ||
    fail "the reentrant renders do not build: $(tail -n 20 "$work/reentrant.log")"
"$work/reentrant/build/reentrant_renders" >"$work/reentrant-run.log" ||
    fail "the reentrant renders failed: $(cat "$work/reentrant-run.log")"
grep -q "reentrant: all good" "$work/reentrant-run.log" ||
    fail "the reentrant renders said: $(cat "$work/reentrant-run.log")"
echo "package: the outside projects build and run"
