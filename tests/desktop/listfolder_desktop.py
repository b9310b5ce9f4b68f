#!/usr/bin/python3
# Lists from other folders and entries that name no file, on the running
# program: real keys and clicks (xdotool), what happened read back from the
# files written, the stand-in player's log and the AT-SPI tree.
#   listfolder_desktop.py CASE PATH-OF-TUNEWELL PATH-OF-FAKE-PLAYER
#   two_folders   A/a.m3u and B/b.m3u, each naming its own songs/same.mp3, come
#                 in on one command line and then as A and a later start with
#                 B; saved into a third folder, every line names its own file
#   play_no_file  Play on a missing entry and on a Windows entry says why and
#                 starts nothing; on a '#' line it starts the player as before
# Runs inside its own D-Bus session (dbus-run-session), like the tree test.
import os
import shutil
import subprocess
import sys

import pyatspi

from atspi_lib import fail, find, keys, nodes, quit_program, step, stop, wait_for, window
from desktop_lib import click_in, x_window

CASE, TUNEWELL, FAKE_PLAYER = sys.argv[1:4]
WORK = os.environ["TUNEWELL_TEST_DIR"]
PLAY = (200, 172)  # cmd_play, twips 2520 2400 975 375
FIRST_ROW = (40, 25)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def choose(path):
    """The shell tests' own helper fills the file dialog."""
    done = subprocess.run(["bash", "-c", 'source "$TUNEWELL_DESKTOP_LIB" && dt_choose_in_dialog "$1"', "choose", path],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"the file dialog did not take {path}: {done.stderr.strip()}")


def entries(main_window):
    playlist = find(main_window, "list", "Playlist")
    return [playlist.getChildAtIndex(i).name for i in range(playlist.childCount)]


def start(program, args, location="/bin/true", **variables):
    """The program with a store that shows its window and names the player;
    started on the accessibility bus from a folder of neither list."""
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Tunewell")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tunewell.conf"), "w") as store:
        store.write(f"[Mp3%20Player]\nLocation={location}\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                    "Startup=0\nStartupsys=0\nstarthide=0\n")
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **variables)
    log = open(os.path.join(WORK, "tunewell.out"), "a")
    cwd = os.path.join(WORK, "elsewhere")
    os.makedirs(cwd, exist_ok=True)
    return subprocess.Popen([program, *args], cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)


# ---- two_folders -----------------------------------------------------------------

A_LIST = b"#EXTM3U\r\n#EXTINF:1,A one\r\nsongs/a1.mp3\r\nsongs/same.mp3\r\n"
B_LIST = b"#EXTM3U\r\n#EXTINF:1,B one\r\nsongs/b1.mp3\r\nsongs/same.mp3\r\n"
MERGED = ["#EXTM3U", "#EXTINF:1,A one", "songs/a1.mp3", "songs/same.mp3",
          "#EXTINF:1,B one", "../B/songs/b1.mp3", "../B/songs/same.mp3"]
NAMED = [None, None, "A/songs/a1.mp3", "A/songs/same.mp3", None, "B/songs/b1.mp3", "B/songs/same.mp3"]


def saved_names_its_files(saved):
    """Each line of the saved list, read against its own folder, names the
    file it named in its own list; one header, first."""
    lines = read(saved).split(b"\r\n")
    if lines[-1] != b"":
        fail(f"{saved} does not end in CR LF: {read(saved)!r}")
    lines = lines[:-1]
    if len(lines) != len(NAMED) or lines[0] != b"#EXTM3U" or lines.count(b"#EXTM3U") != 1:
        fail(f"{saved} holds {lines}")
    folder = os.path.dirname(saved)
    for line, named in zip(lines, NAMED):
        if named is None:
            continue
        path = os.path.join(folder, os.fsdecode(line))
        if not os.path.exists(path) or not os.path.samefile(path, os.path.join(WORK, named)):
            fail(f"{saved}: {line!r} does not name {named}")


def save_into(main_window, saved):
    keys("Tunewell", "ctrl+s")
    choose(saved)
    wait_for(f"{saved} written", lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)


def two_folders():
    for name in ("A/songs/a1.mp3", "A/songs/same.mp3", "B/songs/b1.mp3", "B/songs/same.mp3"):
        write(os.path.join(WORK, name), b"ID3 " + name.encode())
    a, b = os.path.join(WORK, "A/a.m3u"), os.path.join(WORK, "B/b.m3u")
    write(a, A_LIST)
    write(b, B_LIST)
    os.makedirs(os.path.join(WORK, "out"))

    step("tunewell A/a.m3u B/b.m3u: B's entries name B's files from A's folder")
    program = start(TUNEWELL, [a, b])
    try:
        main_window = wait_for("the main window", lambda: window("Tunewell"), 60)
        wait_for(f"the playlist {MERGED}", lambda: entries(main_window) == MERGED or None)
        step("Save As.. into a third folder")
        save_into(main_window, os.path.join(WORK, "out/one start.m3u"))
        saved_names_its_files(os.path.join(WORK, "out/one start.m3u"))
        quit_program(program)
    finally:
        stop(program)

    step("tunewell A/a.m3u, then a later start with B/b.m3u")
    program = start(TUNEWELL, [a])
    try:
        main_window = wait_for("the main window", lambda: window("Tunewell"), 60)
        wait_for("A's entries", lambda: entries(main_window) == MERGED[:4] or None)
        later = subprocess.run([TUNEWELL, b], cwd=os.path.join(WORK, "elsewhere"), capture_output=True, timeout=20)
        if later.returncode != 0:
            fail(f"the later start ended with {later.returncode}: {later.stderr!r}")
        wait_for(f"the playlist {MERGED}", lambda: entries(main_window) == MERGED or None)
        step("Save As.. into a third folder")
        save_into(main_window, os.path.join(WORK, "out/later start.m3u"))
        saved_names_its_files(os.path.join(WORK, "out/later start.m3u"))
        quit_program(program)
    finally:
        stop(program)


# ---- play_no_file ----------------------------------------------------------------

def label_texts(root):
    return [n.name for n in nodes(root) if n.getRoleName() == "label"]


def play_row(main_window, row):
    """Selects the row with real keys and clicks Play."""
    xid = wait_for("the main window on the display", lambda: x_window("Tunewell"))
    click_in(xid, *FIRST_ROW)
    playlist = find(main_window, "list", "Playlist")
    wait_for("the first row selected",
             lambda: playlist.getChildAtIndex(0).getState().contains(pyatspi.STATE_SELECTED) or None)
    if row:
        keys("Tunewell", *["Down"] * row)
    wait_for(f"row {row} selected",
             lambda: playlist.getChildAtIndex(row).getState().contains(pyatspi.STATE_SELECTED) or None)
    wait_for("Play enabled",
             lambda: find(main_window, "push button", "Play").getState().contains(pyatspi.STATE_ENABLED) or None)
    click_in(xid, *PLAY)


def message_says(text):
    """The message box shows text; it is closed with Return."""
    box = wait_for("a message box", lambda: window("songdock"))
    wait_for(f"the message {text!r} (shown: {label_texts(box)})", lambda: text in label_texts(box) or None)
    keys("songdock", "Return")
    wait_for("the message box closed", lambda: not x_window("songdock") or None)


def records(log):
    return read(log).decode().splitlines() if os.path.exists(log) else []


def play_no_file():
    # The program beside its own tmp.m3u, in the test's folder; the stand-in
    # player logs each start.
    bin_dir = os.path.join(WORK, "my bin")
    os.makedirs(bin_dir)
    program_path = os.path.join(bin_dir, "tunewell")
    shutil.copy(TUNEWELL, program_path)
    player = os.path.join(WORK, "fake player")
    shutil.copy(FAKE_PLAYER, player)
    log = os.path.join(WORK, "player.log")
    tmp = os.path.join(bin_dir, "tmp.m3u")
    write(tmp, b"/m/earlier.mp3\r\n")

    lists = os.path.join(WORK, "lists")
    windows_entry = "C:\\Music\\Artist\\01 Song.mp3"
    # What the Windows entry would name, glued to the list's folder.
    write(os.path.join(lists, windows_entry), b"ID3")
    write(os.path.join(lists, "list.m3u"),
          ("#EXTINF:1,Gone\r\nsongs/gone.mp3\r\n" + windows_entry + "\r\n").encode())
    program = start(program_path, [os.path.join(lists, "list.m3u")], location=player,
                    TUNEWELL_FAKE_PLAYER_LOG=log)
    try:
        main_window = wait_for("the main window", lambda: window("Tunewell"), 60)
        wait_for("the list's entries", lambda: len(entries(main_window)) == 3 or None)

        for row, said in ((1, "songs/gone.mp3 does not exist."),
                          (2, windows_entry + " names a Windows drive, not a file here.")):
            step(f"Play on {entries(main_window)[row]!r}: {said!r}, no player, tmp.m3u alone")
            play_row(main_window, row)
            message_says(said)
            if records(log):
                fail(f"the player was started: {records(log)}")
            if read(tmp) != b"/m/earlier.mp3\r\n":
                fail(f"tmp.m3u was written: {read(tmp)!r}")

        step("Play on the '#' line: the player starts twice, tmp.m3u holds the line as it is")
        play_row(main_window, 0)
        message_says(f"{player} {tmp}")
        wait_for("two starts", lambda: len(records(log)) == 2 or None)
        if sorted(records(log)) != ["argc=0", f"argc=1\x1f{tmp}"]:
            fail(f"the player's starts: {records(log)}")
        if read(tmp) != b"#EXTINF:1,Gone\r\n":
            fail(f"tmp.m3u holds {read(tmp)!r}")
        quit_program(program)
    finally:
        stop(program)


def main():
    {"two_folders": two_folders, "play_no_file": play_no_file}[CASE]()
    print("PASS")


if __name__ == "__main__":
    main()
