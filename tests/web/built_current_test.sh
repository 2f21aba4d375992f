#!/usr/bin/env bash
# The playground's built files in web/ are what a fresh build makes of the sources: the engine
# in WebAssembly, the bundled page script and the menu's scripts and pictures.
#   built_current_test.sh SOURCE_DIR WORK_DIR
# Exits with 77 (skipped) when emscripten or the page's npm packages are not installed.
set -euo pipefail
source_dir=$1
work=$2/playground-current
if ! command -v emcc >/dev/null; then
    echo "skipped: emcc is not installed (Debian package emscripten)"
    exit 77
fi
if [ ! -x "$source_dir/web/node_modules/.bin/esbuild" ]; then
    echo "skipped: web/node_modules is missing (make web-modules)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
JOBS=${JOBS:-4} "$source_dir/tools/build_playground.sh" "$work/web" "$work/objects"
status=0
for file in plovane-engine.mjs plovane-engine.wasm plovane-engine-threads.mjs \
    plovane-engine-threads.wasm plovane-engine-threads.worker.js app.js; do
    if ! cmp -s "$work/web/$file" "$source_dir/web/$file"; then
        echo "web/$file is not what the build makes: run make playground ($(emcc --version | head -1))"
        status=1
    fi
done
if ! diff -r "$work/web/scripts" "$source_dir/web/scripts" >"$work/scripts.diff"; then
    echo "web/scripts/ is not what the build makes: run make playground"
    head -20 "$work/scripts.diff"
    status=1
fi
[ $status -eq 0 ] && echo "the built files of web/ are current"
exit $status
