#!/usr/bin/python3
# What a screen reader finds in the running program: each window's AT-SPI tree,
# read over the accessibility bus while the program runs on the desktop session.
#   accessibility_desktop.py PATH-OF-TUNEWELL
# Runs inside its own D-Bus session (dbus-run-session), so the accessibility bus
# and registry it starts are private to it.
import os
import subprocess
import sys
import time

import pyatspi

TUNEWELL = sys.argv[1]
WORK = os.environ["TUNEWELL_TEST_DIR"]
ASK_CAPTION = ("When the icon in the system tray is left clicked it will allows you "
               "to select what mp3/m3u to play")
PLAY_CAPTION = "Allow Mp3 list to be played if left clicked on icon in system tray"


def step(text):
    print("---", time.strftime("%H:%M:%S"), text, flush=True)


def fail(text):
    print("FAIL:", text, file=sys.stderr, flush=True)
    sys.exit(1)


def wait_for(what, probe, seconds=20):
    """Polls probe() until it returns something true; fails after seconds."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # an object that went away between two calls
            found = None
        if found:
            return found
        if time.monotonic() > end:
            fail(f"{what} within {seconds} s")
        time.sleep(0.05)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def nodes(acc):
    """Every showing object below acc, acc itself first."""
    found = [acc]
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None and showing(child):
            found.extend(nodes(child))
    return found


def dump(acc, depth=0):
    lines = [f"{'  ' * depth}{acc.getRoleName()} {acc.name!r} {acc.description!r}"]
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None and showing(child):
            lines.extend(dump(child, depth + 1))
    return lines


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tunewell":
            return app
    return None


def window(name):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == name and showing(child):
            return child
    return None


def find(root, role, name):
    """The one showing object of that role and name; fails on none or several."""
    matches = [n for n in nodes(root) if n.getRoleName() == role and n.name == name]
    if len(matches) != 1:
        fail(f"{len(matches)} showing {role} objects named {name!r} in {root.name!r}:\n"
             + "\n".join(dump(root)))
    return matches[0]


def check_window(root, role, controls):
    """The window has the role, holds each (role, name) once, and no other
    control shares a name with one of them (a group may name its field)."""
    step(f"{root.name!r}: a {role}, each control once")
    if root.getRoleName() != role:
        fail(f"{root.name!r} is a {root.getRoleName()}, not a {role}")
    for control_role, name in controls:
        find(root, control_role, name)
        others = [n for n in nodes(root)[1:] if n.name == name and n.getRoleName() not in (control_role, "panel")]
        if others:
            fail(f"{name!r} appears also as {[o.getRoleName() for o in others]}:\n" + "\n".join(dump(root)))


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "Toggle", "toggle"):
            action.doAction(i)
            return
    fail(f"{acc.name!r} offers no press action")


def main():
    # Files for the finder to find in its starting folder (the working directory).
    music = os.path.join(WORK, "music")
    os.makedirs(music)
    for name in ("one.mp3", "two.MP3", "three.mp3", "notes.txt"):
        open(os.path.join(music, name), "w").close()
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Tunewell")
    os.makedirs(config)
    with open(os.path.join(config, "Tunewell.conf"), "w") as store:
        store.write("[Mp3%20Player]\nLocation=/bin/true\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                    "Startup=0\nStartupsys=0\nstarthide=0\n")

    # Reaching the registry starts the accessibility bus before the program
    # looks for it.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(WORK, "tunewell.out"), "w")
    program = subprocess.Popen([TUNEWELL], cwd=music, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        run()
    finally:
        if program.poll() is None:
            program.terminate()
            program.wait(10)
    print("PASS")


def run():
    main_window = wait_for("the main window in the accessibility tree", lambda: window("Tunewell"), 60)
    buttons = ["First", "Up", "Down", "Last", "Add", "Delete", "Play", "Random", "Save As..", "Load",
               "Play List", "Find", "Configure", "Exit"]
    check_window(main_window, "frame", [("push button", b) for b in buttons] + [("list", "Playlist")])

    step("Configure: the configuration window is a dialog; its check boxes are there once")
    press(find(main_window, "push button", "Configure"))
    config = wait_for("the configuration window", lambda: window("Tunewell Setup "))
    checks = [ASK_CAPTION, "Autoplay List on Application Startup", "Minimize Winplay on Startup",
              "Statup in SystemTray"]
    check_window(config, "dialog", [("check box", c) for c in checks]
                 + [("push button", b) for b in ("OK", "Cancel", "Apply")]
                 + [("text", "README file"), ("text", "Mp3 Player Location")])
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
                 + [("combo box", "Drives")])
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
