# A minimal Debian 12 (bookworm with bookworm-updates and bookworm-security),
# as debootstrap makes it, for the checks on a fresh system. Sourced by
# check-fresh.sh and check-package.sh; needs root and debootstrap.
#
#   make_fresh_root DIR    DIR becomes a fresh, up-to-date system: made with
#                          debootstrap once (kept as DIR.tar for the next
#                          run), unpacked anew, then upgraded
#   ensure_root DIR        makes DIR a system once and keeps it as it is
#   in_root DIR CMD...     runs CMD in DIR with a clean environment, in a
#                          mount namespace of its own with /proc, /sys and
#                          /dev mounted (they go when CMD ends)

fresh_require() {
  [ "$(id -u)" -eq 0 ] || { echo "Run it as root (debootstrap and chroot need it)." >&2; exit 1; }
  command -v debootstrap >/dev/null || { echo "Install debootstrap first: apt-get install debootstrap" >&2; exit 1; }
  command -v unshare >/dev/null || { echo "unshare (package util-linux) is missing." >&2; exit 1; }
}

# The package mirror of this machine where it names one, else Debian's.
fresh_mirror() {
  local uri
  uri=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  echo "${uri:-http://deb.debian.org/debian}"
}

ensure_root() {
  local dir=$1 mirror
  [ -e "$dir/etc/debian_version" ] && return 0
  mirror=$(fresh_mirror)
  mkdir -p "$dir"
  echo "Making a minimal Debian 12 in $dir ..."
  debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 \
    || { echo "debootstrap failed; see $dir.debootstrap.log" >&2; exit 1; }
  rm -f "$dir/etc/apt/sources.list"
  cat >"$dir/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${mirror%/debian}/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
}

make_fresh_root() {
  local dir=$1
  if [ ! -e "$dir.tar" ]; then
    rm -rf "$dir.new"
    ensure_root "$dir.new"
    tar -C "$dir.new" -cf "$dir.tar" .
    rm -rf "$dir.new"
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  tar -C "$dir" -xf "$dir.tar"
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
  echo "Bringing it up to date ..."
  in_root "$dir" sh -c 'apt-get update -qq && apt-get -y -qq upgrade' >"$dir.upgrade.log" 2>&1 \
    || { echo "apt-get upgrade failed; see $dir.upgrade.log" >&2; exit 1; }
}

in_root() {
  local dir=$1
  shift
  unshare --mount --propagation private sh -c '
    dir=$1; shift
    mount -t proc proc "$dir/proc" && mount --rbind /sys "$dir/sys" && mount --rbind /dev "$dir/dev" || exit 125
    exec chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      DEBIAN_FRONTEND=noninteractive "$@"' in_root "$dir" "$@"
}
