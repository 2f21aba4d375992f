#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing, for the groups named on the
# command line (all groups without arguments). Needs root for apt-get; without it, names what is
# missing and fails.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
groups=("$@")
missing=()
while read -r package group; do
    [ -z "$package" ] && continue
    case "$package" in \#*) continue ;; esac
    if [ ${#groups[@]} -gt 0 ] && [[ ! " ${groups[*]} " == *" $group "* ]]; then continue; fi
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done < "$list"
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]} (install them as root: apt-get install ${missing[*]})" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
