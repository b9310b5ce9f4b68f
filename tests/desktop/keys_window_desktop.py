#!/usr/bin/python3
# The keyboard on the running program: real keys (xdotool) into the windows,
# what happened read back from the files written and the AT-SPI tree.
#   keys_window_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), like the tree test.
import os
import subprocess
import sys
import time

import pyatspi

from atspi_lib import fail, find, keys, nodes, quit_program, run_program, step, tab_to, wait_for, window
from desktop_lib import x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
DIALOG = "Please Select a Command Prompt"


def choose(path):
    """Types a path into the program's file dialog and accepts it, by the shell
    tests' own helper (dt_choose_in_dialog), so both fill the dialog alike."""
    done = subprocess.run(["bash", "-c", 'source "$TUNEWELL_DESKTOP_LIB" && dt_choose_in_dialog "$1"', "choose", path],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"the file dialog did not take {path}: {done.stderr.strip()}")


def stays_away(title, seconds=1.5):
    """Nothing opens a window of that title for a while."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if x_window(title):
            fail(f"a window {title!r} appeared")
        time.sleep(0.05)


def entries(main_window):
    playlist = find(main_window, "list", "Playlist")
    return [playlist.getChildAtIndex(i).name for i in range(playlist.childCount)]


def main():
    music = os.path.join(WORK, "music")
    os.makedirs(music)
    songs = [os.path.join(music, name) for name in ("one.mp3", "two.mp3")]
    for song in songs:
        open(song, "w").close()
    run_program(TUNEWELL, music, lambda program: run(program, music, songs))


def run(program, music, songs):
    main_window = wait_for("the main window", lambda: window("Tunewell"), 60)

    step("Ctrl+S with nothing to save: Save As.. is disabled, so nothing opens")
    keys("Tunewell", "ctrl+s")
    stays_away(DIALOG)

    step("Return on the focused Add clicks it")
    tab_to("Tunewell", main_window, "push button", "Add")
    keys("Tunewell", "Return")
    choose(songs[0])
    wait_for("the first song in the playlist", lambda: entries(main_window) == songs[:1])

    step("Keypad Enter on the focused Add clicks it too")
    tab_to("Tunewell", main_window, "push button", "Add")
    keys("Tunewell", "KP_Enter")
    choose(songs[1])
    wait_for("both songs in the playlist", lambda: entries(main_window) == songs)

    step("Delete on the playlist with no entry selected: Delete is disabled, nothing goes")
    tab_to("Tunewell", main_window, "list", "Playlist")
    keys("Tunewell", "Delete")
    time.sleep(0.5)  # give a wrong deletion the time to show
    if entries(main_window) != songs:
        fail(f"the playlist became {entries(main_window)}")

    step("Delete on the playlist with an entry selected deletes it, as the button does")
    keys("Tunewell", "Home")  # the first entry becomes the selected one
    wait_for("Delete enabled", lambda: find(main_window, "push button", "Delete")
             .getState().contains(pyatspi.STATE_ENABLED) or None)
    keys("Tunewell", "Delete")
    wait_for("the first song deleted", lambda: entries(main_window) == songs[1:])

    step("Ctrl+S saves; a name typed without extension gets .m3u")
    keys("Tunewell", "ctrl+s")
    choose(os.path.join(music, "saved"))
    saved = os.path.join(music, "saved.m3u")
    wait_for("saved.m3u written", lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)
    with open(saved, "rb") as f:
        if f.read() != songs[1].encode() + b"\r\n":
            fail("saved.m3u does not hold the playlist")
    if os.path.exists(os.path.join(music, "saved")):
        fail("a file without the extension was written too")

    step("Ctrl+O opens Load's dialog")
    keys("Tunewell", "ctrl+o")
    wait_for("Load's dialog", lambda: x_window(DIALOG))
    keys(DIALOG, "Escape")
    wait_for("the dialog to close", lambda: not x_window(DIALOG) or None)

    step("Ctrl+F opens the finder; Return on Search searches, keypad Enter on Exit leaves")
    keys("Tunewell", "ctrl+f")
    finder = wait_for("the finder", lambda: window("Find Mp3s"))
    tab_to("Find Mp3s", finder, "push button", "Search")
    keys("Find Mp3s", "Return")
    wait_for("the search done (Reset)", lambda: [n for n in nodes(finder)
                                                  if n.getRoleName() == "push button" and n.name == "Reset"])
    tab_to("Find Mp3s", finder, "push button", "Exit")
    keys("Find Mp3s", "KP_Enter")
    wait_for("the finder hidden", lambda: not x_window("Find Mp3s") or None)

    step("Return on Configure opens the configuration window; no default button there")
    main_window = wait_for("the main window back", lambda: window("Tunewell"))
    tab_to("Tunewell", main_window, "push button", "Configure")
    keys("Tunewell", "Return")
    config = wait_for("the configuration window", lambda: window("Tunewell Setup "))
    tab_to("Tunewell Setup ", config, "check box", "Minimize Winplay on Startup")
    keys("Tunewell Setup ", "Return")
    time.sleep(0.5)  # give a default button the time to close the window
    if not window("Tunewell Setup "):
        fail("Return on a check box closed the configuration window")
    tab_to("Tunewell Setup ", config, "push button", "Cancel")
    keys("Tunewell Setup ", "Return")
    wait_for("the configuration window closed", lambda: not x_window("Tunewell Setup ") or None)

    step("Ctrl+Q ends the program, as Exit does")
    quit_program(program)


if __name__ == "__main__":
    main()
