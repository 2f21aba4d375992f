#!/usr/bin/env bash
# Builds the playground's generated files into a site folder (web/ by default):
#   plovane-engine.mjs, plovane-engine.wasm  the library compiled to WebAssembly by emscripten
#   plovane-engine-threads.*                  the same with threads, for an isolated page
#   app.js                                    the page's script with the editor, bundled by esbuild
#   scripts/                                  the examples and the manual's scripts for the menu,
#                                             with the pictures the conversion scripts read
# Any other folder than web/ first gets a copy of the page's own files, so that it is a whole site.
#
#   tools/build_playground.sh [SITE [WORK]]   WORK holds the object files (default build-wasm)
# JOBS sets the parallel compiles (default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(mkdir -p "${1:-$root/web}" && cd "${1:-$root/web}" && pwd)
work=$(mkdir -p "${2:-$root/build-wasm}" && cd "${2:-$root/build-wasm}" && pwd)
jobs=${JOBS:-4}
# Debian's emcc runs its JavaScript tools with the system's node, which finds acorn only here.
export NODE_PATH=/usr/share/nodejs

# Every float operation rounds where it is written, as in the native build: the pictures must be
# the same bytes. A render ends by unwinding: the single-threaded engine uses WebAssembly's own
# exceptions.
# The vector kernels run in WebAssembly's 128-bit lanes, which every current browser and node have.
common=(-O3 -fwasm-exceptions -msimd128)
cxxflags=(-std=c++20 -DNDEBUG -ffp-contract=off -fno-fast-math -Wall -Wextra -Werror -Wshadow
    -Wconversion -Wformat=2 -I"$root/src" -I"$root/include")

cd "$root"
# The page's own files, written by hand.
page=(index.html style.css plovane.mjs support.mjs worker.js)
if [ "$site" != "$root/web" ]; then
    for file in "${page[@]}"; do cp "web/$file" "$site/$file"; done
fi

# The picture codecs, as the program has them: Debian's source packages of zlib, libspng and
# libjpeg-turbo (tools/wasm_sources.sh fetches them at pinned versions), compiled here with the
# same options as the engine. libjpeg-turbo's configured headers come from its own CMake.
tools/wasm_sources.sh "$work/sources"
zlib="$work/sources/zlib-1.2.13.dfsg"
spng="$work/sources/libspng-0.7.3/spng"
jpeg="$work/sources/libjpeg-turbo-2.1.5"
jpeg_build="$work/libjpeg-turbo"
# The build's name is fixed (it would be the day's date), and the size of size_t that this
# emscripten's CMake cannot measure is WebAssembly's, 4 bytes.
if [ ! -f "$jpeg_build/jconfigint.h" ]; then
    emcmake cmake -S "$jpeg" -B "$jpeg_build" -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=0 \
        -DWITH_TURBOJPEG=0 -DENABLE_SHARED=0 -DWITH_JAVA=0 -DBUILD=debian-2.1.5-2 >/dev/null
    sed -i 's/^#define SIZEOF_SIZE_T .*/#define SIZEOF_SIZE_T  4/' "$jpeg_build/jconfigint.h"
fi
# The sources of libjpeg-turbo's static library as its CMakeLists.txt lists them (with arithmetic
# coding, and the stand-in for the SIMD routines that a build without SIMD has).
jpeg_sources=(jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct jcmarker
    jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst jdatasrc
    jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge jdphuff
    jdpostct jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint jidctred
    jquant1 jquant2 jutils jmemmgr jmemnobs jaricom jcarith jdarith jsimd_none)
codecs=()
for name in adler32 crc32 deflate inflate inftrees inffast trees zutil compress uncompr; do
    codecs+=("$zlib/$name.c")
done
codecs+=("$spng/spng.c")
for name in "${jpeg_sources[@]}"; do codecs+=("$jpeg/$name.c"); done
# The same flags that the libraries' own builds give for a static build without SIMD.
ccflags=(-DNDEBUG -ffp-contract=off -fno-fast-math -DSPNG_STATIC -w
    -I"$zlib" -I"$spng" -I"$jpeg" -I"$jpeg_build")

# The library: every source of src/ but the program's driver and main, compiled twice: once
# single-threaded, once with threads (shared memory, WebAssembly atomics), with the codecs. The
# WebP writer stays out (libwebp is not built here): web/src/webp_unavailable.cpp stands in.
mapfile -t sources < <(ls src/*/*.cpp | grep -v -e '^src/driver/' -e '^src/codec/webp_codec.cpp' |
    sort)
sources+=(web/src/engine_entry.cpp web/src/webp_unavailable.cpp)
compile() { # folder, flags...
    local folder=$1
    shift
    mkdir -p "$folder"
    printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
        'emcc "$@" -c "{}" -o "'"$folder"'/$(echo "{}" | tr / _).o"' sh "$@" \
        "${cxxflags[@]}" -I"$zlib" -I"$spng" -I"$jpeg" -I"$jpeg_build" -DSPNG_STATIC
    printf '%s\n' "${codecs[@]}" | xargs -P "$jobs" -I{} sh -c \
        'emcc "$@" -c "{}" -o "'"$folder"'/codec_$(basename "{}" .c).o"' sh "$@" "${ccflags[@]}"
    objects=()
    for source in "${sources[@]}"; do objects+=("$folder/$(echo "$source" | tr / _).o"); done
    for source in "${codecs[@]}"; do objects+=("$folder/codec_$(basename "$source" .c).o"); done
}

# node 20 has fetch but cannot fetch a file path, so the engine is always handed its compiled
# module by plovane.mjs: no environment needs emscripten's own loading.
link=(-sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createPlovaneEngine -sENVIRONMENT=web,worker
    -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sFILESYSTEM=0
    -sEXPORTED_FUNCTIONS=_plovane_web_render,_plovane_web_free,_plovane_web_png,_plovane_version,_malloc,_free)

compile "$work/obj" "${common[@]}"
emcc "${common[@]}" "${objects[@]}" -o "$site/plovane-engine.mjs" "${link[@]}"

# The threaded engine, for a cross-origin isolated page: its workers are started with the engine
# (as many as plovane.mjs lets a render use, and the row ring's three channel threads), since a
# render that waits for a thread to start would wait for ever. The memory grows, which costs
# JavaScript's reads of it some speed (emcc warns), not the engine's.
# Its exceptions are emscripten's JavaScript ones: with threads, this emscripten's WebAssembly
# exceptions are thrown but never caught.
threads=(-O3 -fexceptions -pthread -msimd128)
compile "$work/obj-threads" "${threads[@]}"
emcc "${threads[@]}" "${objects[@]}" -o "$site/plovane-engine-threads.mjs" "${link[@]}" \
    -sPTHREAD_POOL_SIZE='Math.min(navigator.hardwareConcurrency||1,16)+3' -Wno-pthreads-mem-growth

# The editor and the page's code in one file; node_modules comes from the lock file.
if [ ! -x web/node_modules/.bin/esbuild ]; then (cd web && npm ci --no-audit --no-fund); fi
web/node_modules/.bin/esbuild web/src/app.js --bundle --format=esm --minify --target=es2020 \
    --legal-comments=eof --log-level=warning --outfile="$site/app.js"

# The scripts of the menu and the pictures they read.
python3 tools/playground_assets.py "$site/scripts"
node --input-type=module -e '
    import { createPlovane } from "'"$site"'/plovane.mjs";
    import { readFileSync, writeFileSync } from "node:fs";
    const plovane = await createPlovane();
    const result = plovane.render({ script: readFileSync(process.argv[1]), scriptName: "photo.txt" });
    if (result.exitCode !== 0) throw new Error("photo.txt: exit code " + result.exitCode);
    writeFileSync(process.argv[2], result.bmp);
' "$root/docs/manual/scripts/photo.txt" "$site/scripts/manual/photo.bmp"
