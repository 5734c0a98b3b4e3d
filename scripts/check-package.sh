#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian 12: makes a minimal system with
# debootstrap (kept in build/fresh-debian12 for the next run), installs
# build/pagewright_*.deb there with apt-get, starts the installed program as a
# new user on Qt's offscreen platform, driven to open, edit and save a page,
# then removes and purges the package and looks for anything left behind.
# Needs root, debootstrap and Debian's package mirror; takes a few minutes.
#   scripts/check-package.sh [package.deb]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:-$(ls "$top"/build/pagewright_*.deb | tail -n 1)}")
driver="$top/build/tests-bin/libpw_program_driver.so"
root="$top/build/fresh-debian12"
[ "$(id -u)" -eq 0 ] || { echo "Run it as root (debootstrap and chroot need it)." >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "Install debootstrap first: apt-get install debootstrap" >&2; exit 1; }
[ -e "$driver" ] || { echo "$driver is missing: build the tests first (./test.sh)." >&2; exit 1; }

if [ ! -e "$root/etc/debian_version" ]; then
  echo "Making a minimal Debian 12 in $root ..."
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$top/build/debootstrap.log"
  cat >"$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
fi
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$deb" "$root/tmp/pagewright.deb"
cp "$driver" "$root/tmp/driver.so"
chmod 644 "$root/tmp/driver.so"
echo "Installing $(basename "$deb") ..."
log="$top/build/check-package.log"
in_root apt-get update -qq >"$log" 2>&1
in_root apt-get install -y -q /tmp/pagewright.deb libqt6test6 >>"$log" 2>&1 \
  || { echo "apt-get could not install it; see $log" >&2; exit 1; }
in_root sh -c 'id author >/dev/null 2>&1 || useradd -m author'

printf '<html>\r\n<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n' >"$root/home/author/page.htm"
printf 'title Velmora Pagewright 2006 - page.htm\ntype Hello \nkey Ctrl+S\nclose\n' >"$root/tmp/script"
chmod 644 "$root/tmp/script"
in_root chown author /home/author/page.htm
rm -rf "$root/home/author/.local" "$root/home/author/drive.log"
echo "Running it as a new user ..."
in_root su author -s /bin/sh -c 'cd && QT_QPA_PLATFORM=offscreen LD_PRELOAD=/tmp/driver.so \
  PW_DRIVE_SCRIPT=/tmp/script PW_DRIVE_LOG=$HOME/drive.log timeout 60 pagewright $HOME/page.htm 1 2>/dev/null' \
  || { echo "The program failed:" >&2; cat "$root/home/author/drive.log" >&2; exit 1; }
head -c 9 "$root/home/author/page.htm" | grep -q "Hello <ht" || { echo "The page was not saved." >&2; exit 1; }
[ -f "$root/home/author/.local/share/pagewright/Pagewrite.ini" ] \
  || { echo "The settings are not in the user's folder." >&2; exit 1; }
[ "$(stat -c %a "$root/home/author/.local/share/pagewright")" = 700 ] \
  || { echo "The user's folder is not private." >&2; exit 1; }

echo "Removing and purging it ..."
in_root apt-get purge -y -q pagewright >>"$log" 2>&1
left=$(cd "$root" && find usr etc var/lib/dpkg/info -name '*pagewright*' 2>/dev/null || true)
[ -z "$left" ] || { echo "Left behind: $left" >&2; exit 1; }
echo "The package installs, runs, and is removed cleanly."
