#!/usr/bin/env bash
# The man page renders without a single warning: groff with every warning enabled, and mandoc's
# lint when it is installed.
#   man_page_test.sh MANPAGE
set -uo pipefail
page="$1"
status=0
warnings="$(groff -ww -z -man "$page" 2>&1)" || status=1
if [ -n "$warnings" ]; then
    echo "groff: $warnings"
    status=1
fi
if command -v mandoc >/dev/null; then
    mandoc -Tlint -W warning "$page" || status=1
fi
exit $status
