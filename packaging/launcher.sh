#!/bin/sh
# Starts the installed program from the program directory lib/pagewright,
# found beside the bin folder that holds this launcher.
here=$(dirname "$(readlink -f "$0")")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Velmora Pagewright 2006 needs a desktop session (an X11 or Wayland display): run it from a terminal inside your desktop." >&2
    exit 1
fi
exec "$here/../lib/pagewright/Pagewrite" "$@"
