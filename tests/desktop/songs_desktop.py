#!/usr/bin/env python3
# Songs on a real desktop: a list of MP3s written by lame with known tags is
# opened from the command line; once the tags are in (the list's description
# gives the totals), Copy Playlist and Files with "Write titles from tags"
# copies it, and Debian's mpv plays the copied list, whose "#EXTINF" titles it
# shows: in its playlist, and as the media title of a song whose file has no
# title of its own.
#   songs_desktop.py TUNEWELL
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

from atspi_lib import application, dump, fail, find, keys, nodes, press, run_program, showing, step, wait_for, window
from desktop_lib import click_in, x_window

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
MUSIC = os.path.join(WORK, "music")
CARD = os.path.join(WORK, "card")

# file name: lame's tag options
SONGS = {
    "waterloo.mp3": ["--ta", "Abba", "--tt", "Waterloo", "--tl", "Waterloo", "--tn", "1"],
    "nameless.mp3": ["--ta", "Bjork", "--tl", "Homogenic", "--tn", "2"],  # an artist, no title
    "untagged.mp3": [],
}


def make_songs():
    os.makedirs(MUSIC)
    os.makedirs(CARD)
    # espeak-ng cuts long paths it writes to: a short folder of its own.
    short = tempfile.mkdtemp(prefix="dt-speak.", dir="/tmp")
    try:
        wav = os.path.join(short, "say.wav")
        subprocess.run(["espeak-ng", "-w", wav, "a short song"], check=True, capture_output=True)
        for name, tags in SONGS.items():
            subprocess.run(["lame", "--quiet", *tags, wav, os.path.join(MUSIC, name)], check=True, capture_output=True)
    finally:
        shutil.rmtree(short)
    with open(os.path.join(MUSIC, "list.m3u"), "wb") as out:
        out.write(b"".join(name.encode() + b"\r\n" for name in SONGS))


def copy_message():
    """The message that tells the copy is done, once it is shown."""
    app = application()
    for i in range(app.childCount if app else 0):
        win = app.getChildAtIndex(i)
        if win is not None and showing(win) and any(
                n.name.startswith("The playlist playlist.m3u and 3 files are in") for n in nodes(win)):
            return win
    return None


def main():
    make_songs()
    run_program(TUNEWELL, WORK, run, [os.path.join(MUSIC, "list.m3u")])


def run(program):
    main_window = wait_for("the main window in the accessibility tree", lambda: window("Tunewell"), 60)
    playlist = find(main_window, "list", "Playlist")
    wait_for("three entries in the playlist", lambda: playlist.childCount == 3 or None)
    step("the tags come in: the list's description gives every length")
    wait_for("the totals of three songs of known length",
             lambda: playlist.description == "3 songs, 0 min" or None, 30)

    step("Copy Playlist and Files from the menu, with Write titles from tags on")
    xid = wait_for("the main window on the display", lambda: x_window("Tunewell"))
    x, y, width, height = playlist.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    click_in(xid, x + width // 2, y + height - 10)  # below the rows: no entry becomes current
    wait_for("the list focused", lambda: playlist.getState().contains(pyatspi.STATE_FOCUSED) or None)
    keys("Tunewell", "shift+F10")
    keys("Tunewell", "Up")  # from the top round to the last item
    keys("Tunewell", "Return")
    dialog = wait_for("the copy dialog", lambda: window("Copy Playlist and Files"))
    box = find(dialog, "check box", "Write titles from tags")
    if not box.getState().contains(pyatspi.STATE_CHECKED):
        fail("Write titles from tags is off at first:\n" + "\n".join(dump(dialog)))
    labels = [n.name for n in nodes(dialog) if n.getRoleName() == "label"]
    if "3 songs, 0 min" not in labels:
        fail(f"the dialog does not tell the songs' totals: {labels}")
    keys("Copy Playlist and Files", "ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "5", "--", CARD], check=True)
    keys("Copy Playlist and Files", "Return")
    copied = os.path.join(CARD, "playlist.m3u")
    wait_for("the copied list", lambda: os.path.exists(copied) or None, 30)
    message = wait_for("the copy's message", copy_message, 30)
    press(find(message, "push button", "OK"))
    with open(copied, "rb") as f:
        written = f.read()
    expected = (b"#EXTM3U\r\n#EXTINF:%d,Abba - Waterloo\r\nwaterloo.mp3\r\n#EXTINF:%d,Bjork - nameless.mp3\r\n"
                b"nameless.mp3\r\nuntagged.mp3\r\n")
    seconds = [int(line.split(b":")[1].split(b",")[0]) for line in written.split(b"\r\n") if line.startswith(b"#EXTINF")]
    if len(seconds) != 2 or written != expected % tuple(seconds):
        fail(f"the copied list holds {written!r}")

    step("mpv plays the copied list and shows its titles")
    played = subprocess.run(
        ["mpv", "--no-config", "--ao=null", "--vo=null", "--end=0.3",
         "--term-playing-msg=TITLE=${media-title}\nLIST=${playlist}\nEND", copied],
        capture_output=True, encoding="utf-8", errors="replace", timeout=60, cwd=CARD)
    shown = played.stdout
    if played.returncode != 0 or shown.count("TITLE=") != 3:
        fail(f"mpv did not play the three songs ({played.returncode}):\n{shown}\n{played.stderr}")
    titles = [line[len("TITLE="):] for line in shown.splitlines() if line.startswith("TITLE=")]
    # A file with a title of its own shows that; the one without shows the list's.
    if titles != ["Waterloo", "Bjork - nameless.mp3", "untagged.mp3"]:
        fail(f"mpv's media titles were {titles}:\n{shown}")
    for title in ("Abba - Waterloo", "Bjork - nameless.mp3"):
        if title not in shown:
            fail(f"mpv's playlist does not show {title!r}:\n{shown}")
    find(wait_for("the main window", lambda: window("Tunewell")), "push button", "Exit").queryAction().doAction(0)


if __name__ == "__main__":
    main()
