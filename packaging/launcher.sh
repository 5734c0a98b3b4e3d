#!/bin/sh
# Starts the installed program from the program directory lib/pagewright,
# found beside the bin folder that holds this launcher.
here=$(dirname "$(readlink -f "$0")")
program="$here/../lib/pagewright/Pagewrite"
# The program answers --help and --version itself, also without a display.
case "${1:-}" in
-h|--help|-v|--version) exec "$program" "$1" ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland display): run it from a terminal inside your desktop." >&2
    exit 1
fi
# Every other argument is a page (or the line before one, or the splash
# flag): passed after "--", so that none is taken for an option.
[ "${1:-}" = "--" ] && shift
exec "$program" -- "$@"
