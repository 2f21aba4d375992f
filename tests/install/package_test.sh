#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds outside programs against the installed
# package and runs them: the C project of examples/embed with CMake (find_package(Plovane), the
# static Plovane::plovane and the shared Plovane::plovane_shared), and its pixels program with
# pkg-config alone, against the shared library and, with --static, the static one. The shared
# library exports the plovane_ functions and nothing else.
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
libdir=$(dirname "$(ls "$prefix"/lib*/libplovane.a 2>/dev/null | head -1)")
[ -f "$libdir/libplovane.a" ] || fail "libplovane.a is not installed"
[ -L "$libdir/libplovane.so" ] && [ -e "$libdir/libplovane.so.1" ] ||
    fail "libplovane.so and libplovane.so.1 are not installed"
soname=$(readelf -d "$libdir/libplovane.so.1" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
[ "$soname" = "libplovane.so.1" ] || fail "the shared library's SONAME is '$soname'"
others=$(nm -D --defined-only "$libdir/libplovane.so.1" | awk '{print $3}' | grep -v '^plovane_' || true)
[ -z "$others" ] || fail "the shared library exports more than plovane_: $(echo $others | head -c 300)"
for name in plovane_render plovane_request_init plovane_cancel_new plovane_cancel_set \
    plovane_cancel_free plovane_result_free plovane_version; do
    nm -D --defined-only "$libdir/libplovane.so.1" | grep -q " $name\$" ||
        fail "the shared library lacks $name"
done

cp "$source/examples/embed/CMakeLists.txt" "$source/examples/embed/embed.c" \
    "$source/examples/embed/pixels.c" "$work/"
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
    fail "the outside project does not configure: $(tail -n 5 "$work/configure.log")"
cmake --build "$work/build" >"$work/build.log" 2>&1 ||
    fail "the outside project does not build: $(tail -n 20 "$work/build.log")"
# The package brings no warning flags of the library's own build.
if grep -q -e '-Wconversion' -e '-Werror' "$work/build/CMakeFiles/embed.dir/flags.make"; then
    fail "the package passes the library's warning flags on"
fi
for program in embed embed_shared; do
    "$work/build/$program" >"$work/run.log" || fail "$program failed: $(cat "$work/run.log")"
    grep -q "embed: all good" "$work/run.log" || fail "$program said: $(cat "$work/run.log")"
done
readelf -d "$work/build/embed_shared" | grep -q 'NEEDED.*libplovane.so.1' ||
    fail "embed_shared does not use the shared library"

# pkg-config alone: the shared library, then the static one with the static flags.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pkg-config --exists plovane || fail "plovane.pc is not installed"
[ "$(pkg-config --modversion plovane)" = "$(sed -n 's/^project(plovane VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] ||
    fail "plovane.pc has the version $(pkg-config --modversion plovane)"
cd "$work"
# shellcheck disable=SC2046
cc pixels.c $(pkg-config --cflags --libs plovane) -o pixels_shared 2>"$work/cc.log" ||
    fail "pixels.c does not build with pkg-config: $(cat "$work/cc.log")"
readelf -d pixels_shared | grep -q 'NEEDED.*libplovane.so.1' ||
    fail "pixels_shared does not use the shared library"
LD_LIBRARY_PATH="$libdir" ./pixels_shared >"$work/run.log" ||
    fail "pixels_shared failed: $(cat "$work/run.log")"
grep -q "pixels: all good" "$work/run.log" || fail "pixels_shared said: $(cat "$work/run.log")"
[ "$(head -c 4 tinted.png | od -An -c | tr -d ' ')" = "211PNG" ] || fail "tinted.png is no PNG"
rm tinted.png
# shellcheck disable=SC2046
cc pixels.c "$libdir/libplovane.a" $(pkg-config --static --cflags --libs plovane) -o pixels_static \
    2>"$work/cc.log" || fail "pixels.c does not link statically: $(cat "$work/cc.log")"
readelf -d pixels_static | grep -q "NEEDED.*libplovane" && fail "pixels_static needs the shared library"
./pixels_static >"$work/run.log" || fail "pixels_static failed: $(cat "$work/run.log")"
grep -q "pixels: all good" "$work/run.log" || fail "pixels_static said: $(cat "$work/run.log")"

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
echo "package: the outside programs build and run"
