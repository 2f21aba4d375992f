#!/usr/bin/env bash
# The Python package as a user gets it: the wheel built from a copy of python/ with Debian's
# python3 (setuptools, pybind11, numpy), installed into a fresh virtual environment, and its
# pytest tests run there against the program. Exits with 77 (skipped) when a Debian package it
# needs is missing (make python installs them).
#   package_test.sh SOURCE_DIR BUILD_DIR PROGRAM
set -euo pipefail
source_dir=$1
build=$2
program=$3
python=/usr/bin/python3
work="$build/python-test"
if ! "$python" -c 'import numpy, setuptools, build, pytest, venv' 2>/dev/null ||
    [ ! -f /usr/include/pybind11/pybind11.h ]; then
    echo "skipped: Debian's python3 packages are missing (make python installs them)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cp -r "$source_dir/python" "$work/src"
rm -rf "$work/src/build" "$work/src"/*.egg-info
PLOVANE_SOURCE_DIR="$source_dir" PLOVANE_PIC_LIBRARY="$build/libplovane_pic.a" \
    "$python" -m build --no-isolation --wheel --outdir "$work/dist" "$work/src" >"$work/build.log" 2>&1 || {
    tail -n 30 "$work/build.log"
    exit 1
}
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-deps "$work"/dist/plovane-*.whl
# The tests import the installed package, not the source folder: they run from elsewhere.
cd "$work"
status=0
PLOVANE_SOURCE_DIR="$source_dir" PLOVANE_BINARY="$program" PYTHONDONTWRITEBYTECODE=1 \
    "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$source_dir/python/tests" || status=$?
# pytest's 5 is "no tests were collected": a failure here, not a pass.
[ $status -eq 5 ] && echo "no Python tests were found"
exit $status
