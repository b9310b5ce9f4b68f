#!/usr/bin/python3
# The finder through its window, timed from outside the program: the real
# program (pinned with taskset) on a desktop session, with an accessibility bus
# and registry running and the events a screen reader listens to registered,
# so that the program sends them. The finder is opened on the tree (the
# program starts in it), Enter is typed into its pattern box through XTEST
# (Search), and the clock stops when the bus announces the Search button's new
# name: the walk is over and the count was shown just before; the count read
# afterwards must be the tree's. Beside it `find TREE -iname '*.mp3'`, pinned
# alike, in the same run; the two in turns (which goes first alternates), the
# first pair left out, medians of the rest. The events of the last search are
# printed, to compare what a screen reader hears. A measurement, not a test:
# it asserts no time. Run it through bench/finder_window.sh, which starts the
# desktop session and a private D-Bus session:
#   bench/finder_window.sh PATH-OF-TUNEWELL [--pairs N] [--cpus 0,1] [--trees wide,deep,large,mixed,mixed2,ten] [--ask]
# (the program's file must be named tunewell: the bus knows it by that name).
# The trees (the shapes of finder_search.cpp), built in a temporary folder:
#   wide   one folder of 8,000 empty subfolders and 8,000 matching files;
#   deep   2,000 folders three levels deep, 40,000 files (20,000 matching);
#   large  20,000 folders four levels deep, 400,000 files (20,000 matching);
#   mixed  5,000 folders of mixed depth, 112,000 files (14,000 matching), and
#   mixed2 20,000 folders of mixed depth, 250,000 files (17,858 matching): the
#          mixed trees of finder_search.cpp, drawn the same way;
#   ten    ten folders of 20,000 files each (20,000 matching).
# The time is taken where it is seen: a tool started per key press (xdotool
# finds the window, activates it, types) adds some 60 ms before the program
# sees the key, and a listener asking each event's source for its name
# delays the events behind it; both would be counted against the program.
import argparse
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

from atspi_lib import find, nodes, press, start, stop, wait_for, window, x_window  # noqa: E402


def touch(path):
    open(path, "w").close()


def build_wide(root, width=8000):
    os.mkdir(root)
    for i in range(width):
        os.mkdir(os.path.join(root, f"Folder {i}"))
        touch(os.path.join(root, f"Track {i}.mp3"))
    return width


def build_levels(root, fan_out, files, matching):
    found = 0

    def level(folder, depth):
        nonlocal found
        if depth == len(fan_out):
            return
        for i in range(fan_out[depth]):
            sub = os.path.join(folder, ("Artist " if depth == 0 else "Album ") + str(i))
            os.mkdir(sub)
            for k in range(files):
                if k < matching:
                    touch(os.path.join(sub, f"Track {k}" + (".MP3" if k % 2 else ".mp3")))
                else:
                    touch(os.path.join(sub, f"notes {k}.txt"))
            found += matching
            if depth == 0:
                # Hidden music the finder skips (and find, with -iname alone, lists).
                os.makedirs(os.path.join(sub, ".cache", "old"))
                touch(os.path.join(sub, ".hidden.mp3"))
            level(sub, depth + 1)

    os.mkdir(root)
    level(root, 0)
    return found


class Draws:
    """The bench's own generator (finder_search.cpp), so both draw the same trees."""

    def __init__(self):
        self.state = 0x2545F4914F6CDD1D

    def next(self, below):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % below


def build_mixed(root, folders, files, match_every):
    draws = Draws()
    os.mkdir(root)
    made = [(root, 0)]
    for i in range(folders):
        count = len(made)
        if draws.next(4) == 0:
            parent = draws.next(count)
        else:
            parent = count - 1 - draws.next(min(count, 8))
        if made[parent][1] >= 10:
            parent = 0
        path = os.path.join(made[parent][0], ("Album " if draws.next(2) else "artist ") + str(i))
        os.mkdir(path)
        made.append((path, made[parent][1] + 1))
    found = 0
    for i in range(files):
        folder = made[draws.next(len(made))][0]
        matching = i % match_every == 0
        touch(os.path.join(folder, (f"Track {i}" + (".mp3" if i % 3 else ".MP3")) if matching else f"notes {i}.txt"))
        found += matching
    return found


TREES = {
    "wide": lambda root: build_wide(root),
    "deep": lambda root: build_levels(root, [20, 9, 10], 20, 10),
    "large": lambda root: build_levels(root, [20, 9, 10, 10], 20, 1),
    "mixed": lambda root: build_mixed(root, 5000, 112000, 8),
    "mixed2": lambda root: build_mixed(root, 20000, 250000, 14),
    "ten": lambda root: build_levels(root, [10], 20000, 2000),
}


class Typist:
    """Types a key straight through XTEST on an open display connection, so
    that the clock starts as the key is sent, not when a tool has started,
    searched for the window and activated it."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("no X display")

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


def time_find(root, cpus):
    begin = time.monotonic()
    subprocess.run(["taskset", "-c", cpus, "find", root, "-iname", "*.mp3"], stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - begin


# What a screen reader such as Orca listens to: with these registered the
# program sends its events over the bus, and the harness takes them in as
# they come, while it polls.
LISTENED = ["object:children-changed", "object:property-change", "object:state-changed", "object:text-changed",
            "object:active-descendant-changed", "object:selection-changed", "object:visible-data-changed",
            "focus:", "window:"]


class Listener:
    def __init__(self, ask):
        self.events = []
        self.ask = ask
        pyatspi.Registry.registerEventListener(self.heard, *LISTENED)

    def heard(self, event):
        # Unless asked to (--ask), nothing is asked of the program here: a
        # question waits for the program's answer, and the events behind it
        # with it.
        if self.ask:
            try:
                event.source.getRoleName(), event.source.name, event.source.description
            except Exception:  # gone meanwhile
                pass
        self.events.append((event.type, event.source, event.any_data))

    @staticmethod
    def described(events):
        """The events with their sources' roles and names (asked afterwards)."""
        for kind, source, data in events:
            try:
                shown = f"{source.getRoleName()} {source.name!r}"
            except Exception:  # gone meanwhile
                shown = "?"
            yield kind, shown, "" if data is None else str(data)

    @staticmethod
    def pump():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for_renamed(self, accessible, deadline):
        context = GLib.MainContext.default()
        # A blocking iteration waits for the next event; this wakes it now and
        # then, so that the deadline holds (to a second) when none comes.
        wake = GLib.timeout_add(1000, lambda: True)
        try:
            seen = 0
            while time.monotonic() < deadline:
                context.iteration(True)
                for kind, source, _ in self.events[seen:]:
                    if kind == "object:property-change:accessible-name" and source == accessible:
                        return
                seen = len(self.events)
        finally:
            GLib.source_remove(wake)
        raise SystemExit("no new name announced")

    def take(self):
        taken, self.events = self.events, []
        return taken


def count_text(n):
    return "1 file found" if n == 1 else f"{n} files found"


def measure(tunewell, root, expected, pairs, cpus, ask):
    """Medians of the window's Search-to-done and of find, in pairs."""
    program = start("/usr/bin/taskset", root, ["-c", cpus, tunewell])
    try:
        main_window = wait_for("the main window", lambda: window("Tunewell"), 60)
        press(find(main_window, "push button", "Find"))
        finder = wait_for("the finder", lambda: window("Find Mp3s"))
        button = find(finder, "push button", "Search")
        results = [n for n in pyatspi.utils.findAllDescendants(finder, lambda n: n.getRoleName() == "list"
                                                                and n.name == "Files Found")]
        if len(results) != 1:
            raise SystemExit("no results list named Files Found")
        results = results[0]
        listener = Listener(ask)
        typist = Typist()
        # The finder active, before any clock runs.
        xid = wait_for("the finder's X window", lambda: x_window("Find Mp3s"))
        subprocess.run(["xdotool", "windowactivate", "--sync", xid], capture_output=True)
        heard = []  # each search's events, described
        time_find(root, cpus)  # the cache warm for both
        window_times, find_times = [], []
        for i in range(pairs + 1):  # the first pair warms up and is left out
            order = ["window", "find"] if i % 2 == 0 else ["find", "window"]
            for what in order:
                if what == "find":
                    seconds = time_find(root, cpus)
                    if i:
                        find_times.append(seconds)
                    continue
                listener.pump()
                listener.take()
                begin = time.monotonic()
                typist.key("Return")  # into the pattern box: Search
                # Done when the bus says the button has a new name: the walk is over
                # and the count shown just before. Waiting on the event, not
                # asking the program, puts no load of our own on it.
                listener.wait_for_renamed(button, begin + 30)
                seconds = time.monotonic() - begin
                if button.name != "Reset":
                    raise SystemExit(f"the button was renamed {button.name!r}, not Reset")
                # The events of the search, all in before Reset is pressed.
                settle = time.monotonic() + 0.5
                while time.monotonic() < settle:
                    listener.pump()
                    time.sleep(0.005)
                heard.append(list(Listener.described(listener.take())))
                if results.description != count_text(expected):
                    raise SystemExit(f"the count reads {results.description!r}, not {count_text(expected)!r}")
                if i:
                    window_times.append(seconds)
                # Reset: back to the criteria, the focus in the pattern box.
                press(button)
                wait_for("Search again", lambda: button.name == "Search" or None)
                wait_for("the pattern box focused", lambda: finder_focus_in_pattern(finder))
        return statistics.median(window_times), statistics.median(find_times), window_times, find_times, heard
    finally:
        stop(program)


def finder_focus_in_pattern(finder):
    for n in nodes(finder):
        if n.getRoleName() == "text" and n.getState().contains(pyatspi.STATE_FOCUSED):
            return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tunewell")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--cpus", default="0,1")
    parser.add_argument("--trees", default="wide,deep")
    # As a screen reader does: each event's source asked for its role, name
    # and description as the event arrives.
    parser.add_argument("--ask", action="store_true")
    args = parser.parse_args()
    base = tempfile.mkdtemp(prefix="finder-window-")
    try:
        for name in args.trees.split(","):
            root = os.path.join(base, name)
            expected = TREES[name](root)
            median_window, median_find, all_window, all_find, heard = measure(
                os.path.abspath(args.tunewell), root, expected, args.pairs, args.cpus, args.ask)
            ratios = sorted(w / f for w, f in zip(all_window, all_find))
            print(f"{name}: {expected} found; window {median_window * 1e3:.1f} ms, find {median_find * 1e3:.1f} ms, "
                  f"ratio of medians {median_window / median_find:.2f}, median of pair ratios "
                  f"{statistics.median(ratios):.2f} (window {[round(t * 1e3) for t in all_window]}, "
                  f"find {[round(t * 1e3) for t in all_find]})", flush=True)
            # What the bus carried during one search, by kind, and what the
            # list, the count and the button ended as.
            last = heard[-1]
            kinds = {}
            for kind, _, _ in last:
                kinds[kind] = kinds.get(kind, 0) + 1
            print(f"  events of the last search: {len(last)}: "
                  + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())), flush=True)
            for kind, source, data in last:
                if not kind.startswith("object:children-changed"):
                    print(f"    {kind} {source} {data[:60]!r}")
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
