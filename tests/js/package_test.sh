#!/usr/bin/env bash
# The npm package as a user gets it: js/ packed with npm pack, the tarball installed into an
# empty project, and the installed package's renders (a script, pixels in, RGBA out) compared with
# the native program's. Exits with 77 (skipped) without node and npm.
#   package_test.sh SOURCE_DIR BUILD_DIR PROGRAM
set -euo pipefail
source_dir=$1
build=$2
program=$3
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "skipped: node and npm are not installed"
    exit 77
fi
work="$build/js-test"
rm -rf "$work"
mkdir -p "$work/pack" "$work/project"
# A copy of js/ beside a link to web/, so that packing leaves the source folder as it was.
cp -r "$source_dir/js" "$work/pack/js"
ln -s "$source_dir/web" "$work/pack/web"
(cd "$work/pack/js" && npm pack --silent --pack-destination "$work" >"$work/pack.log" 2>&1) || {
    cat "$work/pack.log"
    exit 1
}
tarball=$(ls "$work"/plovane-*.tgz)
cd "$work/project"
printf '{ "name": "plovane-try", "private": true, "type": "module" }\n' >package.json
npm install --silent --no-audit --no-fund --offline "$tarball" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
}
[ -f node_modules/plovane/plovane.d.ts ] || { echo "plovane.d.ts is not in the package"; exit 1; }
node -e 'import("plovane").then(async ({ createPlovane }) => {
    const plovane = await createPlovane();
    if (plovane.render({ script: "S 4,4\n" }).exitCode !== 0) process.exit(1);
})' || { echo "import(\"plovane\") does not render"; exit 1; }
cp "$source_dir/tests/js/package_compare.mjs" .
node package_compare.mjs --binary "$program" --source "$source_dir"
