#!/usr/bin/env bash
# Runs a test script with node; exits with 77 (skipped) where node is not installed.
if ! command -v node >/dev/null; then
    echo "skipped: node is not installed"
    exit 77
fi
exec node "$@"
