# Helpers for desktop tests written in Python: bounded waits, X windows by
# title, the option store. (desktop-lib.sh is the same for shell tests.)
import contextlib
import os
import re
import subprocess
import sys
import time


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


def run(*args):
    """A command's standard output; its failures are the caller's to judge."""
    return subprocess.run(args, capture_output=True, text=True).stdout


def x_window(title):
    """The id of a visible X window with exactly that title, or None."""
    ids = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split()
    return ids[0] if ids else None


def click_in(xid, x, y):
    """A left click at (x, y) inside the X window, in its own coordinates."""
    info = run("xwininfo", "-id", xid)
    ox, oy = (int(v) for v in re.findall(r"Absolute upper-left [XY]:\s+(-?\d+)", info))
    run("xdotool", "mousemove", str(ox + x), str(oy + y))
    time.sleep(0.1)
    run("xdotool", "click", "1")


@contextlib.contextmanager
def running(tunewell, log_name="tunewell.out", **variables):
    """The program, started in TUNEWELL_TEST_DIR with these environment
    variables added and its output in log_name there; ended with the block."""
    work = os.environ["TUNEWELL_TEST_DIR"]
    with open(os.path.join(work, log_name), "w") as log:
        program = subprocess.Popen([tunewell], cwd=work, env=dict(os.environ, **variables), stdout=log,
                                   stderr=subprocess.STDOUT)
        try:
            yield program
        finally:
            program.terminate()
            program.wait(10)


def write_store():
    """An option store that starts the program with its main window shown."""
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Tunewell")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tunewell.conf"), "w") as store:
        store.write("[Mp3%20Player]\nLocation=/bin/true\nLeftclick=0\nm3u_to_play=\nautoplay=0\n"
                    "Startup=0\nStartupsys=0\nstarthide=0\n")
