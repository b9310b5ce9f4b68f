#!/usr/bin/env bash
# The finder through its window beside find, timed from outside the program on
# a desktop session of its own with a private D-Bus session (so an
# accessibility bus and registry run as for a screen reader). See
# finder_window.py for what is timed.
#   bench/finder_window.sh PATH-OF-TUNEWELL [--pairs N] [--cpus 0,1] [--trees wide,deep,large,mixed,mixed2,ten]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: finder_window.sh PATH-OF-TUNEWELL [options]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -d /tmp/finder-window-session.XXXXXX)
trap '"$here/../scripts/desktop-session" stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
"$here/../scripts/desktop-session" start --no-tray 120 "$state" >/dev/null
"$here/../scripts/desktop-run" "$state" dbus-run-session -- /usr/bin/python3 "$here/finder_window.py" "$@"
