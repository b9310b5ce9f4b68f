#!/usr/bin/python3
# Relink Missing Files on a list made on Windows: #EXTINF titles, a drive
# path and a ..\..\ path, CR LF line ends. Its music now lies below Library/,
# where a decoy of one song's name waits in another album folder. Real keys
# open the menu and drive the dialog; the rows, the playlist and one Ctrl+Z
# are read back through AT-SPI.
#   relink_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), like the tree test.
import os
import subprocess
import sys

import pyatspi

from atspi_lib import dump, fail, find, nodes, run_program, step, wait_for, window
from desktop_lib import x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
TITLE = "Relink Missing Files"
LIST = os.path.join(WORK, "Playlists", "Old", "from windows.m3u")
ONE = os.path.join(WORK, "Library", "Music", "Artist", "Album", "01 Song One.mp3")
TWO = os.path.join(WORK, "Library", "Music", "Artist", "Album", "02 Song Two.mp3")
DECOY = os.path.join(WORK, "Library", "Backup", "Album", "01 Song One.mp3")
ENTRIES = ["#EXTM3U",
           "#EXTINF:215,Artist - Song One",
           "C:\\Music\\Artist\\Album\\01 Song One.mp3",
           "#EXTINF:180,Artist - Song Two",
           "..\\..\\Music\\Artist\\Album\\02 Song Two.mp3"]


def keys(title, *names):
    """Activates the X window of that title and types the keys into it."""
    xid = wait_for(f"a visible X window {title!r}", lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True, capture_output=True)


def type_text(title, text):
    xid = wait_for(f"a visible X window {title!r}", lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], capture_output=True)
    subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "5", text], check=True, capture_output=True)


def names(acc):
    return [acc.getChildAtIndex(i).name for i in range(acc.childCount)]


def main():
    for path in (ONE, TWO, DECOY):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as song:
            song.write(b"ID3 " + path.encode())
    os.makedirs(os.path.dirname(LIST))
    with open(LIST, "wb") as made:
        made.write("".join(line + "\r\n" for line in ENTRIES).encode())
    run_program(TUNEWELL, WORK, lambda program: run(), [LIST])


def run():
    main_window = wait_for("the main window in the accessibility tree", lambda: window("Tunewell"), 60)
    playlist = find(main_window, "list", "Playlist")
    wait_for("the list's five lines in the playlist", lambda: names(playlist) == ENTRIES or None)

    step("The menu's Relink Missing Files... by keys: Shift+F10, Up past the copy, Return")
    xid = wait_for("the main window on the display", lambda: x_window("Tunewell"))
    x, y, width, height = playlist.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    subprocess.run(["xdotool", "mousemove", "--window", xid, str(x + width // 2), str(y + height - 10),
                    "click", "1"], check=True, capture_output=True)
    wait_for("the list focused", lambda: playlist.getState().contains(pyatspi.STATE_FOCUSED) or None)
    keys("Tunewell", "shift+F10")
    keys("Tunewell", "Up", "Up", "Return")
    dialog = wait_for(f"the dialog {TITLE!r}", lambda: window(TITLE), 20)
    folder = find(dialog, "text", "Look in folder:")
    if folder.queryText().getText(0, -1) != os.path.dirname(LIST):
        fail(f"the folder field reads {folder.queryText().getText(0, -1)!r}, not the list's folder")

    step("Another folder typed in, Return searches")
    wait_for("the folder field focused", lambda: folder.getState().contains(pyatspi.STATE_FOCUSED) or None)
    keys(TITLE, "ctrl+a")
    type_text(TITLE, os.path.join(WORK, "Library"))
    wait_for("the typed folder in the field",
             lambda: folder.queryText().getText(0, -1) == os.path.join(WORK, "Library") or None)
    keys(TITLE, "Return")
    wait_for("the line of what was found",
             lambda: any(n.getRoleName() == "label" and n.name == "2 of 2 missing files found" for n in nodes(dialog)),
             60)
    rows = find(dialog, "list", "Files found")
    expected = [f"{ENTRIES[2]} \u2192 {ONE}", f"{ENTRIES[4]} \u2192 {TWO}"]
    shown = wait_for("both rows", lambda: names(rows) if len(names(rows)) == 2 else None)
    if shown != expected:
        fail(f"the rows read {shown}, not {expected}:\n" + "\n".join(dump(dialog)))
    for i in range(2):
        if not rows.getChildAtIndex(i).getState().contains(pyatspi.STATE_CHECKED):
            fail(f"row {i} is not ticked")

    step("Return relinks; the titles stay above their songs")
    keys(TITLE, "Return")
    wait_for("the dialog closed", lambda: window(TITLE) is None or None)
    relinked = ENTRIES[:2] + [ONE] + ENTRIES[3:4] + ["../../Library/Music/Artist/Album/02 Song Two.mp3"]
    wait_for(f"the playlist relinked to {relinked}", lambda: names(playlist) == relinked or None, 10)

    step("One Ctrl+Z puts every line back")
    keys("Tunewell", "ctrl+z")
    wait_for(f"the playlist back as loaded, not {names(playlist)}", lambda: names(playlist) == ENTRIES or None, 10)
    if x_window("songdock"):
        fail("a message box appeared")


main()
