#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
#   scripts/deps.sh            everything: the program, the tests, the benchmarks, the package
#   scripts/deps.sh --program  only what building and running the program needs
set -euo pipefail
# Configuring and building the program, its checker and its data (the help
# file is compiled with chmcmd), and running it; configuring also looks for
# rsvg-convert, which draws the icon sizes. hunspell and its Russian and
# English dictionaries check the spelling; gumbo finds an element of the
# preview in the page's source; the search calls PCRE2 itself. (The editor
# component is built with the program, from third_party/qscintilla.)
PROGRAM_PKGS=(cmake g++ make qt6-base-dev qt6-webengine-dev libtidy-dev
              libchm-dev fp-utils librsvg2-bin qt6-translations-l10n qt6-wayland fonts-liberation python3
              libhunspell-dev hunspell-ru hunspell-en-us libgumbo-dev libpcre2-dev)
# The tests, the benchmarks and the package: the C library's Russian messages,
# a private X server with input and its clipboard (xclip), PDF reading, the
# desktop entry and MIME checks, screenshots, the package tools (CPack's
# dependency scan runs file) and Debian's checkers of a package and its
# AppStream metainfo, the accessibility buses, an AT-SPI client, an
# independent reader of the To-Do list's RTF, and node, which checks the
# JavaScript of the shipped scripts.
TEST_PKGS=(libgtest-dev libbenchmark-dev libc-l10n xvfb xauth xdotool xclip poppler-utils desktop-file-utils
           shared-mime-info imagemagick dpkg-dev file lintian appstream at-spi2-core dbus-daemon python3-pyatspi
           abiword nodejs)
PKGS=("${PROGRAM_PKGS[@]}")
if [ "${1:-}" != "--program" ]; then
  PKGS+=("${TEST_PKGS[@]}")
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
