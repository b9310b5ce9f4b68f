#!/usr/bin/python3
# The focus after a file dialog, as the keyboard and a screen reader meet it: a
# path that matches names in its folder is typed into the dialog and Enter is
# pressed while the completion list shows; once the dialog has gone, the window
# that opened it is the active one again and AT-SPI reports the focus back on
# the control that opened the dialog. Load's and Play List's dialogs from the
# main window, the folder dialog from the copy dialog.
#   focus_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), like the tree test.
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_lib import fail, find, focused, keys, run_program, step, tab_to, wait_for, window
from desktop_lib import run, x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
DIALOG = "Please Select a Command Prompt"
COPY = "Copy Playlist and Files"

focus_events = []


def noted(event):
    """Keeps what the event came from as it is told: a dialog's controls are
    gone by the time the test looks."""
    if event.detail1:
        try:
            focus_events.append((event.source.getRoleName(), event.source.name))
        except Exception:  # an object the bus cannot resolve
            focus_events.append(("gone", ""))


def focus_came_to(role, name):
    """A focus event since the last clear came from that control."""
    while GLib.MainContext.default().iteration(False):
        pass
    return (role, name) in focus_events


def wait_for_quietly(probe, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    return None


def program_windows(pid):
    return set(run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "").split())


def open_and_complete(program, title, opener, dialog_title, path):
    """Opens the dialog with Return on the opener button of the window of that
    title and types path; Enter goes in while the completion list shows."""
    tab_to(title, window(title), "push button", opener)
    keys(title, "Return")
    dialog = wait_for(f"{opener}'s dialog", lambda: x_window(dialog_title))
    subprocess.run(["xdotool", "windowactivate", "--sync", dialog], capture_output=True)
    wait_for("the dialog active", lambda: run("xdotool", "getactivewindow").strip() == dialog or None)
    before = program_windows(program.pid)
    subprocess.run(["xdotool", "type", "--delay", "5", "--", path], check=True)
    # The completion list is a window of its own, mapped while the path is typed.
    wait_for("the completion list", lambda: program_windows(program.pid) - before, 10)
    focus_events.clear()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    # The list may take the first Return for itself, as it does for a click.
    for _ in range(3):
        end = time.monotonic() + 2
        while time.monotonic() < end and x_window(dialog_title):
            time.sleep(0.05)
        if not x_window(dialog_title):
            return
        subprocess.run(["xdotool", "key", "Return"], check=True)
    fail(f"{opener}'s dialog did not take {path}")


def check_focus_back(title, opener):
    """The window of that title is active again, and the focus is back on the
    button that opened the dialog."""
    xid = wait_for(f"{title!r} on the display", lambda: x_window(title))
    root = window(title)
    wait_for(f"{title!r} active after {opener}'s dialog (active: X window "
             f"{run('xdotool', 'getactivewindow').strip() or 'none'}, {title!r} {xid})",
             lambda: run("xdotool", "getactivewindow").strip() == xid or None, 5)
    if not wait_for_quietly(lambda: focus_came_to("push button", opener), 5):
        now = focused(root)
        fail(f"no focus event from {opener} after its dialog; events from: {focus_events or 'none'}; "
             f"{title!r} {'is' if root.getState().contains(pyatspi.STATE_ACTIVE) else 'is not'} active, "
             f"the focus is on {'nothing' if now is None else (now.getRoleName(), now.name)}")
    if not root.getState().contains(pyatspi.STATE_ACTIVE):
        fail(f"{title!r} is not active in the accessibility tree")


def main():
    music = os.path.join(WORK, "music")
    os.makedirs(music)
    song = os.path.join(music, "one.mp3")
    open(song, "w").close()
    # Two names that begin alike, so the completion list shows for either.
    for name in ("one.m3u", "one.m3u8"):
        with open(os.path.join(music, name), "w") as f:
            f.write(song + "\n")
    for name in ("dest", "dest2"):
        os.makedirs(os.path.join(music, name))
    run_program(TUNEWELL, music, lambda program: check(program, music, song))


def check(program, music, song):
    pyatspi.Registry.registerEventListener(noted, "object:state-changed:focused")
    main_window = wait_for("the main window", lambda: window("Tunewell"), 60)

    step("Load: Enter with the completion list showing; the playlist loads, the focus comes back")
    open_and_complete(program, "Tunewell", "Load", DIALOG, os.path.join(music, "one.m3u"))
    check_focus_back("Tunewell", "Load")
    playlist = find(main_window, "list", "Playlist")
    wait_for("the list loaded", lambda: playlist.childCount == 1 or None)

    step("Play List: the same")
    open_and_complete(program, "Tunewell", "Play List", DIALOG, os.path.join(music, "one.m3u"))
    check_focus_back("Tunewell", "Play List")

    step("The copy dialog's Browse: the copy dialog gets the keyboard back")
    tab_to("Tunewell", main_window, "list", "Playlist")
    keys("Tunewell", "shift+F10")
    keys("Tunewell", "Up")  # the menu's last item: Copy Playlist and Files to Folder...
    keys("Tunewell", "Return")
    wait_for("the copy dialog", lambda: window(COPY))
    open_and_complete(program, COPY, "Browse...", "Choose the Destination Folder", os.path.join(music, "dest"))
    check_focus_back(COPY, "Browse...")
    destination = find(window(COPY), "text", "Destination folder:")
    if destination.queryText().getText(0, -1) != os.path.join(music, "dest"):
        fail(f"the copy dialog took {destination.queryText().getText(0, -1)!r}")
    keys(COPY, "Escape")
    wait_for("the copy dialog closed", lambda: not x_window(COPY) or None)

if __name__ == "__main__":
    main()
