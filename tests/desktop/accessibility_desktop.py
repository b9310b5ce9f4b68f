#!/usr/bin/python3
# What a screen reader finds in the running program: each window's AT-SPI tree,
# read over the accessibility bus while the program runs on the desktop session.
#   accessibility_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), so the accessibility bus
# and registry it starts are private to it.
import os
import sys

from atspi_lib import check_window, dump, every_node, fail, find, nodes, press, run_program, step, wait_for, window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
ASK_CAPTION = ("When the icon in the system tray is left clicked it will allows you "
               "to select what mp3/m3u to play")
PLAY_CAPTION = "Allow Mp3 list to be played if left clicked on icon in system tray"


def main():
    # Files for the finder to find in its starting folder (the working directory).
    music = os.path.join(WORK, "music")
    os.makedirs(music)
    for name in ("one.mp3", "two.MP3", "three.mp3", "notes.txt"):
        open(os.path.join(music, name), "w").close()
    run_program(TUNEWELL, music, lambda program: run())


def run():
    main_window = wait_for("the main window in the accessibility tree", lambda: window("Tunewell"), 60)
    buttons = ["First", "Up", "Down", "Last", "Add", "Delete", "Play", "Random", "Save As..", "Load",
               "Play List", "Find", "Configure", "Exit"]
    check_window(main_window, "frame", [("push button", b) for b in buttons] + [("list", "Playlist")])

    step("The main window's frame is not announced; the hidden lists have names of their own")
    for n in nodes(main_window)[1:]:
        if n.name == "Tunewell":
            fail(f"a {n.getRoleName()} inside the window is named 'Tunewell' as the window is:\n"
                 + "\n".join(dump(main_window)))
    lists = sorted(n.name for n in every_node(main_window) if n.getRoleName() == "list")
    if lists != ["Cover list", "Playlist", "Work list"]:
        fail(f"the lists, shown or hidden, are named {lists}")

    step("Configure: the configuration window is a dialog; its check boxes are there once")
    press(find(main_window, "push button", "Configure"))
    config = wait_for("the configuration window", lambda: window("Tunewell Setup "))
    checks = [ASK_CAPTION, "Autoplay List on Application Startup", "Minimize Winplay on Startup",
              "Statup in SystemTray"]
    check_window(config, "dialog", [("check box", c) for c in checks]
                 + [("push button", b) for b in ("OK", "Cancel", "Apply")]
                 + [("text", "README file"), ("text", "Mp3 Player Location")])
    step("The player's Browse says which player is set (its field cannot take the focus)")
    browse = [n for n in nodes(config) if n.getRoleName() == "push button" and n.name == "Browse"
              and "player" in n.description]
    if len(browse) != 1 or "/bin/true" not in browse[0].description:
        fail(f"the player's Browse is described as {[n.description for n in browse]}, without /bin/true")
    texts = [n for n in nodes(config) if n.name == "README file"]
    readme = texts[0].queryText().getText(0, -1)
    if not readme.endswith("README.md") or not os.path.isfile(readme):
        fail(f"the README field shows {readme!r}, which is not a README that exists")
    for n in nodes(config):
        if n.getRoleName() in ("filler", "panel") and n.name in checks:
            fail(f"a {n.getRoleName()} named {n.name!r} wraps a check box")

    step("Check1: its name follows its caption both ways")
    press(find(config, "check box", ASK_CAPTION))
    wait_for("Check1 named by its new caption",
             lambda: [n for n in nodes(config) if n.getRoleName() == "check box" and n.name == PLAY_CAPTION])
    find(config, "check box", PLAY_CAPTION)
    if [n for n in nodes(config) if n.name == ASK_CAPTION]:
        fail("the old caption is still announced")
    press(find(config, "check box", PLAY_CAPTION))
    wait_for("Check1 named by its first caption again",
             lambda: [n for n in nodes(config) if n.getRoleName() == "check box" and n.name == ASK_CAPTION])
    press(find(config, "push button", "Cancel"))
    main_window = wait_for("the main window back", lambda: window("Tunewell"))

    step("Find: the finder is a frame; the drive list is named Drives")
    press(find(main_window, "push button", "Find"))
    finder = wait_for("the finder", lambda: window("Find Mp3s"))
    check_window(finder, "frame", [("push button", b) for b in ("Search", "Add", "Add All", "Exit")]
                 + [("combo box", "Drives"), ("text", "Search Criteria:")])
    drives = find(finder, "combo box", "Drives")
    if drives.name == "/":
        fail("the drive list is named by its value")

    step("Search: the button is announced as Reset, the list holds the count")
    press(find(finder, "push button", "Search"))
    wait_for("the button named Reset",
             lambda: [n for n in nodes(finder) if n.getRoleName() == "push button" and n.name == "Reset"])
    results = wait_for("the results list", lambda: [n for n in nodes(finder) if n.getRoleName() == "list"
                                                    and n.name == "Files Found"])[0]
    wait_for("the count as the list's description",
             lambda: results.description == "3 files found" or None, 10)
    if [n for n in nodes(finder) if n.getRoleName() == "push button" and n.name == "Search"]:
        fail("a button is still announced as Search")

    step("Reset: back to Search, the count back to none")
    press(find(finder, "push button", "Reset"))
    wait_for("the button named Search again",
             lambda: [n for n in nodes(finder) if n.getRoleName() == "push button" and n.name == "Search"])
    if results.description != "0 files found":
        fail(f"after Reset the list says {results.description!r}")
    press(find(finder, "push button", "Exit"))
    main_window = wait_for("the main window after the finder", lambda: window("Tunewell"))
    press(find(main_window, "push button", "Exit"))


if __name__ == "__main__":
    main()
