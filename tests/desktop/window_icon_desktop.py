#!/usr/bin/python3
# What each window hands the window manager as its icon (_NET_WM_ICON): the
# sizes a window manager draws from, up to 128 pixels, in device pixels at the
# scale factor, and nothing larger.
#   window_icon_desktop.py PATH-OF-TUNEWELL
import re
import sys

from desktop_lib import click_in, fail, run, running, wait_for, write_store, x_window

TUNEWELL = sys.argv[1]
LISTED = [16, 22, 24, 32, 48, 64, 128]


def icon_sizes(xid):
    """The sizes in the window's _NET_WM_ICON, in the order given; None while
    the window has none."""
    text = run("xprop", "-len", "100000000", "-id", xid, "_NET_WM_ICON")
    sizes = [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text)]
    return sizes or None


def expect_sizes(title, xid, scale):
    # Qt makes each listed size in device pixels at the scale factor.
    wanted = [(s * scale,) * 2 for s in LISTED]
    got = wait_for(f"an icon on {title!r}", lambda: icon_sizes(xid))
    if got != wanted:
        fail(f"{title!r} at scale {scale}: icon sizes {got}, wanted {wanted}")
    print(f"--- {title!r} at scale {scale}: {got}", flush=True)


def main():
    write_store()
    with running(TUNEWELL, "tunewell-1.out", QT_SCALE_FACTOR="1"):
        main_window = wait_for("the main window", lambda: x_window("Tunewell"))
        expect_sizes("Tunewell", main_window, 1)
        click_in(main_window, 120, 236)  # Find: twips 1320 3360 975 375
        finder = wait_for("the finder", lambda: x_window("Find Mp3s"))
        expect_sizes("Find Mp3s", finder, 1)
        click_in(finder, 258, 216)  # Exit: twips 3360 3000 975 495
        wait_for("the finder hidden", lambda: not x_window("Find Mp3s"))
        click_in(main_window, 40, 292)  # Configure: twips 120 4200 975 375
        expect_sizes("Tunewell Setup ", wait_for("the configuration window", lambda: x_window("Tunewell Setup ")), 1)
    with running(TUNEWELL, "tunewell-2.out", QT_SCALE_FACTOR="2"):
        expect_sizes("Tunewell", wait_for("the main window", lambda: x_window("Tunewell")), 2)
    print("PASS")


if __name__ == "__main__":
    main()
