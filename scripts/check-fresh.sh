#!/usr/bin/env bash
# Runs the README's commands on a fresh minimal Debian 12 as CI runs them: a
# clone of this repository's committed HEAD in /root (a folder only its
# owner may enter), with fonts-noto-mono installed as common desktops have
# it, then `.ci/run` (which installs what it needs, builds and runs every
# test) and `scripts/package.sh`, whose package lintian and appstreamcli
# check; a second clone in another folder, built and packaged again, must
# give the same package to the byte. The system is made anew for every run
# from a debootstrap kept as ROOT.tar. Needs root, debootstrap and Debian's
# package mirror; takes about as long as CI and one more build (the builds
# use every processor this one may: start it under `taskset -c 0-3` to spare
# a shared machine).
#   scripts/check-fresh.sh [ROOT]     ROOT defaults to build/fresh-ci-debian12
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/fresh-debian.sh"
fresh_require
root=$(realpath -m "${1:-$top/build/fresh-ci-debian12}")
case "$root/" in
  "$top"/build*/*) ;;
  "$top"/*) echo "Put the system outside the repository or below its build folder." >&2; exit 1 ;;
esac
log="$root.log"
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "$name ..."
  if "$@" >>"$log" 2>&1; then
    echo "  done in $((SECONDS - start)) s"
  else
    echo "  FAILED after $((SECONDS - start)) s; see $log" >&2
    exit 1
  fi
}
: >"$log"

make_fresh_root "$root"
stage "Installing fonts-noto-mono" in_root "$root" apt-get install -y -qq --no-install-recommends fonts-noto-mono
[ "$(stat -c %a "$root/root")" = 700 ] || { echo "/root in the new system is not mode 0700." >&2; exit 1; }
rm -rf "$root/root/pagewright"
git -C "$top" rev-parse --verify -q HEAD >/dev/null || { echo "Nothing committed to clone." >&2; exit 1; }
stage "Cloning $(git -C "$top" rev-parse --short HEAD) into /root/pagewright" \
  git clone -q --no-hardlinks "$top" "$root/root/pagewright"
stage "Running .ci/run" in_root "$root" CI=true bash -c 'cd /root/pagewright && bash .ci/run </dev/null'
stage "Making the package" in_root "$root" bash -c 'cd /root/pagewright && scripts/package.sh </dev/null'
deb=$(cd "$root/root/pagewright/build" && ls pagewright_*.deb)
stage "Checking $deb with lintian" in_root "$root" bash -c "cd /root/pagewright/build &&
  lintian --fail-on error,warning --no-tag-display-limit $deb"
stage "Validating its AppStream metainfo" in_root "$root" bash -c "cd /tmp && rm -rf deb && dpkg-deb -x \
  /root/pagewright/build/$deb deb && appstreamcli validate --no-net deb/usr/share/metainfo/*.metainfo.xml"
rm -rf "$root/root/again"
stage "Cloning it again into /root/again" git clone -q --no-hardlinks "$top" "$root/root/again"
stage "Making the package there" in_root "$root" bash -c 'cd /root/again && scripts/package.sh </dev/null'
cmp -s "$root/root/pagewright/build/$deb" "$root/root/again/build/$deb" \
  || { echo "The two builds made different packages: compare $root/root/{pagewright,again}/build/$deb" >&2; exit 1; }
echo "  the same package to the byte"
echo "A fresh Debian 12 builds, tests and packages it, the same twice."
