#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
PKGS=(cmake g++ make qt6-base-dev libqscintilla2-qt6-dev qt6-webengine-dev libtidy-dev
      libgtest-dev libbenchmark-dev qt6-translations-l10n libc-l10n xvfb xauth xdotool fonts-liberation python3
      poppler-utils fp-utils libchm-dev at-spi2-core dbus-daemon python3-pyatspi)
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
