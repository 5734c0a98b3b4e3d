#!/usr/bin/env bash
# Installs what is missing, builds the program, its checker and its data into
# build/bin, and starts the program there with the arguments given.
set -euo pipefail
# --help and --version are answered by the program file, also without a display.
answer=
case "${1:-}" in
-h|--help|-v|--version) answer=$1 ;;
esac
if [ -z "$answer" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland display): run it from a terminal inside your desktop." >&2
  exit 1
fi
# The stages report on standard error then: standard output is the answer's.
if [ -n "$answer" ]; then
  exec 3>&1 1>&2
fi
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$top/build"
log="$top/build/pagewright.log"
: >"$log"
echo "Full log of this run: $log"

stages=3
stage=0
run_stage() {
  local title=$1
  shift
  stage=$((stage + 1))
  printf '[%d/%d] %s... ' "$stage" "$stages" "$title"
  echo "==== $title" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "done"
  else
    echo "failed; the end of the log:"
    tail -n 25 "$log" >&2
    exit 1
  fi
}

run_stage "Installing the missing Debian packages" "$top/scripts/deps.sh" --program
run_stage "Configuring" cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF
run_stage "Building the program, its checker and its data" \
  cmake --build "$top/build" -j"$jobs" --target program
if [ -n "$answer" ]; then
  exec "$top/build/bin/Pagewrite" "$answer" 1>&3 3>&-
fi
# The other arguments are pages (or the line before one, or the splash
# flag): passed after "--", so that none is taken for an option.
if [ "${1:-}" = "--" ]; then
  shift
fi
exec "$top/build/bin/Pagewrite" -- "$@"
