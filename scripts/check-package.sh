#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian 12: makes a minimal system with
# debootstrap (kept in build/fresh-debian12 for the next run), installs
# build/pagewright_*.deb there with apt-get, starts the installed program as a
# new user on Qt's offscreen platform, driven to open, edit and save a page;
# upgrades it to a next package whose script list has one script more, which
# the same user's next start lists; then removes and purges the package and
# looks for anything left behind.
# Needs root, debootstrap and Debian's package mirror; takes a few minutes.
#   scripts/check-package.sh [package.deb]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/fresh-debian.sh"
fresh_require
deb=$(realpath "${1:-$(ls "$top"/build/pagewright_*.deb | tail -n 1)}")
driver="$top/build/tests-bin/libpw_program_driver.so"
root="$top/build/fresh-debian12"
[ -e "$driver" ] || { echo "$driver is missing: build the tests first (./test.sh)." >&2; exit 1; }
ensure_root "$root"

cp "$deb" "$root/tmp/pagewright.deb"
cp "$driver" "$root/tmp/driver.so"
chmod 644 "$root/tmp/driver.so"
echo "Installing $(basename "$deb") ..."
log="$top/build/check-package.log"
in_root "$root" apt-get update -qq >"$log" 2>&1
in_root "$root" apt-get install -y -q /tmp/pagewright.deb libqt6test6 >>"$log" 2>&1 \
  || { echo "apt-get could not install it; see $log" >&2; exit 1; }
in_root "$root" sh -c 'id author >/dev/null 2>&1 || useradd -m author'

printf '<html>\r\n<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n' >"$root/home/author/page.htm"
printf 'title Velmora Pagewright 2006 - page.htm\ntype Hello \nkey Ctrl+S\nclose\n' >"$root/tmp/script"
chmod 644 "$root/tmp/script"
in_root "$root" chown author /home/author/page.htm
rm -rf "$root/home/author/.local" "$root/home/author/drive.log"
echo "Running it as a new user ..."
in_root "$root" su author -s /bin/sh -c 'cd && QT_QPA_PLATFORM=offscreen LD_PRELOAD=/tmp/driver.so \
  PW_DRIVE_SCRIPT=/tmp/script PW_DRIVE_LOG=$HOME/drive.log timeout 60 pagewright $HOME/page.htm 1 2>/dev/null' \
  || { echo "The program failed:" >&2; cat "$root/home/author/drive.log" >&2; exit 1; }
head -c 9 "$root/home/author/page.htm" | grep -q "Hello <ht" || { echo "The page was not saved." >&2; exit 1; }
[ -f "$root/home/author/.local/share/pagewright/Pagewrite.ini" ] \
  || { echo "The settings are not in the user's folder." >&2; exit 1; }
[ "$(stat -c %a "$root/home/author/.local/share/pagewright")" = 700 ] \
  || { echo "The user's folder is not private." >&2; exit 1; }

echo "Upgrading it to a next package with one script more ..."
next="$root/tmp/pagewright-next"
rm -rf "$next"
dpkg-deb -R "$deb" "$next"
added="Проверка обновления"
list="$next/usr/share/pagewright/scripts/scripts.dat"
printf '%s\r\n' "$(printf '%s' "$added" | iconv -f UTF-8 -t CP1251)" >>"$list"
printf '<script></script>\r\n' >"$next/usr/share/pagewright/scripts/$added.jsl"
sed -i 's/^Version: .*/&+next1/' "$next/DEBIAN/control"
(cd "$next" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$next" "$root/tmp/pagewright-next.deb" >/dev/null
in_root "$root" apt-get install -y -q /tmp/pagewright-next.deb >>"$log" 2>&1 \
  || { echo "apt-get could not upgrade it; see $log" >&2; exit 1; }
printf 'title Velmora Pagewright 2006 - Untitled\ntrigger TBXItem100\nitem ListBox1 %s\nclose\n' "$added" >"$root/tmp/script"
rm -f "$root/home/author/drive.log"
in_root "$root" su author -s /bin/sh -c 'cd && QT_QPA_PLATFORM=offscreen LD_PRELOAD=/tmp/driver.so \
  PW_DRIVE_SCRIPT=/tmp/script PW_DRIVE_LOG=$HOME/drive.log timeout 60 pagewright 1 1 2>/dev/null' \
  || { echo "The upgraded program does not list the new script:" >&2; cat "$root/home/author/drive.log" >&2; exit 1; }

echo "Removing and purging it ..."
in_root "$root" apt-get purge -y -q pagewright >>"$log" 2>&1
left=$(cd "$root" && find usr etc var/lib/dpkg/info -name '*pagewright*' 2>/dev/null || true)
[ -z "$left" ] || { echo "Left behind: $left" >&2; exit 1; }
echo "The package installs, runs, and is removed cleanly."
