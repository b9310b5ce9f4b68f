#!/usr/bin/python3
# CenterForm on a real desktop: each window's outer frame, as fluxbox draws it,
# sits in the middle of the screen.
#   centre_desktop.py PATH-OF-TUNEWELL
import re
import sys
import time

from desktop_lib import click_in, fail, run, running, wait_for, write_store, x_window

TUNEWELL = sys.argv[1]


def outer(xid):
    """The window's frame (x, y, width, height) on the screen, or None while the
    window manager has not framed it yet."""
    info = run("xwininfo", "-id", xid)
    value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    extents = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", run("xprop", "-id", xid, "_NET_FRAME_EXTENTS"))
    if not extents or len(value) < 4:
        return None
    left, right, top, bottom = map(int, extents.groups())
    return (value["Absolute upper-left X"] - left, value["Absolute upper-left Y"] - top,
            value["Width"] + left + right, value["Height"] + top + bottom)


def screen():
    return tuple(map(int, re.search(r"dimensions:\s+(\d+)x(\d+)", run("xdpyinfo")).groups()))


def centred(xid):
    frame = outer(xid)
    if frame is None:
        return None
    width, height = screen()
    x, y, w, h = frame
    # Twips rounding moves the window by less than a pixel either way.
    ok = abs(x - (width - w) / 2) <= 1 and abs(y - (height - h) / 2) <= 1
    return frame if ok else None


def expect_centred(title):
    xid = wait_for(f"a visible window {title!r}", lambda: x_window(title))
    # The frame comes a moment after the window; the program then moves it.
    end = time.monotonic() + 10
    while not centred(xid):
        if time.monotonic() > end:
            fail(f"{title!r}: frame {outer(xid)} is not centred on the screen {screen()}")
        time.sleep(0.05)
    print(f"--- {title!r}: frame {outer(xid)} centred on {screen()}", flush=True)
    return xid


def main():
    write_store()
    with running(TUNEWELL):
        main_window = expect_centred("Tunewell")
        click_in(main_window, 120, 236)  # Find: twips 1320 3360 975 375
        finder = expect_centred("Find Mp3s")
        click_in(finder, 258, 216)  # Exit: twips 3360 3000 975 495
        wait_for("the finder hidden", lambda: not x_window("Find Mp3s"))
        click_in(main_window, 40, 292)  # Configure: twips 120 4200 975 375
        setup = expect_centred("Tunewell Setup ")
        click_in(setup, 352, 204)  # Cancel: twips 3480+1320 2520+360 975 375
        wait_for("the configuration window closed", lambda: not x_window("Tunewell Setup "))
    print("PASS")


if __name__ == "__main__":
    main()
