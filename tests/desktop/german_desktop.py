#!/usr/bin/python3
# The program under LANG=de_DE.UTF-8 (a locale that need not be generated: Qt
# takes the language from the variable): the message of a start without a
# player, the windows' captions and buttons are German, read through AT-SPI
# and from the windows' titles on the X server.
#   german_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session).
import os
import sys

from atspi_lib import fail, find, nodes, press, run_program, step, wait_for, window
from desktop_lib import run, x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]


def title(xid):
    """The window's title as the window manager reads it (UTF-8)."""
    line = run("xprop", "-id", xid, "_NET_WM_NAME")
    return line.split(" = ", 1)[1].strip().strip('"') if " = " in line else None


def no_player_store():
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Tunewell")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tunewell.conf"), "w") as store:
        store.write("[Mp3%20Player]\nLocation=\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                    "Startup=0\nStartupsys=0\nstarthide=0\n")


def main():
    for variable in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        os.environ.pop(variable, None)
    os.environ["LANG"] = "de_DE.UTF-8"
    # start() writes a store with a player; this start has none, so it
    # begins with the message that asks for one.
    import atspi_lib
    atspi_lib.write_store = no_player_store
    run_program(TUNEWELL, WORK, lambda program: body())


def body():
    step("a start without a player: the message, in German")
    message = "Sie müssen den Pfad zu Ihrem MP3-Player festlegen."
    box = wait_for("the message box", lambda: window("songdock"), 60)
    wait_for("its German text", lambda: [n for n in nodes(box) if n.name == message])
    press(find(box, "push button", "OK"))

    step("the main window: German buttons")
    main_window = wait_for("the main window", lambda: window("Tunewell"))
    for caption in ("Speichern..", "Hinzufügen", "Einrichten", "Beenden", "Mischen"):
        find(main_window, "push button", caption)

    step("Einrichten: the configuration window's title on the X server")
    press(find(main_window, "push button", "Einrichten"))
    config = wait_for("the configuration window", lambda: x_window("Tunewell einrichten "))
    shown = title(config)
    if shown != "Tunewell einrichten ":
        fail(f"the configuration window is titled {shown!r}")
    config_window = wait_for("the configuration window in the tree", lambda: window("Tunewell einrichten "))
    for caption in ("Abbrechen", "Anwenden", "Durchsuchen"):
        wait_for(f"the button {caption}", lambda: [n for n in nodes(config_window)
                                                   if n.getRoleName() == "push button" and n.name == caption])
    press(find(config_window, "push button", "Abbrechen"))

    step("Suchen: the finder's title")
    main_window = wait_for("the main window back", lambda: window("Tunewell"))
    press(find(main_window, "push button", "Suchen"))
    finder = wait_for("the finder", lambda: x_window("MP3s suchen"))
    shown = title(finder)
    if shown != "MP3s suchen":
        fail(f"the finder is titled {shown!r}")


if __name__ == "__main__":
    main()
