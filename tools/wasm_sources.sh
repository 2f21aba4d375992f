#!/usr/bin/env bash
# Fetches the Debian source packages of the picture codecs that the playground's engine is built
# with (zlib, libspng, libjpeg-turbo), unpacked into FOLDER, at the versions below: the versions
# of Debian 12 (bookworm) that the program is built against on this machine, so that the page
# decodes as the program does and its built files stay the same. A folder that already holds them
# is left as it is.
#
#   tools/wasm_sources.sh FOLDER
#
# apt-get source needs a deb-src entry for bookworm: as root, one is added when there is none.
set -euo pipefail
folder=$(mkdir -p "$1" && cd "$1" && pwd)

# The source package, its version, and the folder apt-get source unpacks it into.
packages=(
    "zlib 1:1.2.13.dfsg-1+deb12u1 zlib-1.2.13.dfsg"
    "libspng 0.7.3-3 libspng-0.7.3"
    "libjpeg-turbo 1:2.1.5-2 libjpeg-turbo-2.1.5"
)

have_all() {
    for entry in "${packages[@]}"; do
        read -r _ _ unpacked <<<"$entry"
        [ -d "$folder/$unpacked" ] || return 1
    done
}
have_all && exit 0

if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt-get source needs a deb-src entry for bookworm (add one as root)" >&2
        exit 1
    fi
    cat >/etc/apt/sources.list.d/plovane-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -q
fi

cd "$folder"
for entry in "${packages[@]}"; do
    read -r package version unpacked <<<"$entry"
    [ -d "$unpacked" ] && continue
    apt-get source -q --download-only "$package=$version"
    dpkg-source --no-check -x "$(ls "${package}_"*.dsc | head -n 1)" "$unpacked" >/dev/null
    # Debian's patches are part of the package: dpkg-source has applied them.
done
have_all
