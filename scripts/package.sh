#!/usr/bin/env bash
# Builds the Debian package of the program into build/: pagewright_VERSION_ARCH.deb.
# Install it with: sudo apt-get install ./build/pagewright_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
cd "$top/build"
# The package holds Cyrillic file names, which CPack archives only in a UTF-8 locale.
LC_ALL=C.UTF-8 cpack -G DEB
