#!/usr/bin/python3
# The playlist's context menu as a screen reader meets it: opened four times in
# a row with the keyboard, each time its focus events come from a menu that can
# be read, named Playlist, holding its items.
#   menu_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), like the tree test.
import os
import subprocess
import sys

import pyatspi
from gi.repository import GLib

from atspi_lib import dump, fail, find, nodes, run_program, showing, step, wait_for, window
from desktop_lib import x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
ITEMS = ["Undo", "Redo", "Restore Last Playlist", "Show Titles", "Remove Duplicates", "Remove Missing Files",
         "Add Titles from Tags", "Sort by Path", "Sort by File Name", "Sort by Artist and Album", "Reverse Order", "Make Paths Absolute", "Make Paths Relative", "Relink Missing Files...",
         "Copy Playlist and Files to Folder..."]


def keys(*names):
    xid = wait_for("the main window on the display", lambda: x_window("Tunewell"))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True, capture_output=True)


# A popup is no child of the application in the tree: a screen reader meets
# the menu through the focus events of the menu and its items.
focus_events = []


def noted(event):
    if event.detail1:
        focus_events.append(event.source)


def menu_in_focus():
    """The menu named Playlist that a focus event came from (the menu itself
    or one of its items), once the event's source can be read."""
    while GLib.MainContext.default().iteration(False):
        pass
    for source in focus_events:
        try:
            for acc in (source, source.parent):
                if acc is not None and acc.getRoleName() in ("menu", "popup menu") and acc.name == "Playlist":
                    return acc
        except Exception:  # an object the bus cannot resolve
            continue
    return None


def main():
    songs = []
    for name in ("b.mp3", "a.mp3", "b.mp3"):
        songs.append(os.path.join(WORK, name))
        open(songs[-1], "w").close()
    run_program(TUNEWELL, WORK, lambda program: run(), songs)


def run():
    pyatspi.Registry.registerEventListener(noted, "object:state-changed:focused")
    main_window = wait_for("the main window in the accessibility tree", lambda: window("Tunewell"), 60)
    playlist = find(main_window, "list", "Playlist")
    wait_for("three entries in the playlist", lambda: playlist.childCount == 3 or None)
    # A click on the list's last row gives it the focus.
    xid = wait_for("the main window on the display", lambda: x_window("Tunewell"))
    x, y, width, height = playlist.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    subprocess.run(["xdotool", "mousemove", "--window", xid, str(x + width // 2), str(y + height - 10),
                    "click", "1"], check=True, capture_output=True)
    wait_for("the list focused", lambda: playlist.getState().contains(pyatspi.STATE_FOCUSED) or None)
    for opening in range(1, 5):
        step(f"opening {opening}: Shift+F10 on the playlist, then Down to its first item")
        focus_events.clear()
        keys("shift+F10")
        keys("Down")
        menu = wait_for(f"a focus event from the menu named Playlist at opening {opening}", menu_in_focus, 10)
        items = [n.name for n in nodes(menu)[1:] if n.getRoleName() == "menu item"]
        if items != ITEMS:
            fail(f"opening {opening} shows the items {items}:\n" + "\n".join(dump(menu)))
        keys("Escape")
        wait_for(f"the menu closed after opening {opening}", lambda: not showing(menu) or None, 10)
    find(wait_for("the main window", lambda: window("Tunewell")), "push button", "Exit").queryAction().doAction(0)


if __name__ == "__main__":
    main()
