# Helpers for desktop tests that read the program through AT-SPI.
import os
import subprocess
import sys
import time

import pyatspi

from desktop_lib import fail, step, wait_for, write_store, x_window  # noqa: F401 (step: for the tests)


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


def every_node(acc):
    """Every object below acc, shown or hidden, acc itself first."""
    found = [acc]
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            found.extend(every_node(child))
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
    control shares a name with one of them (a group or a label may name the
    field it captions)."""
    step(f"{root.name!r}: a {role}, each control once")
    if root.getRoleName() != role:
        fail(f"{root.name!r} is a {root.getRoleName()}, not a {role}")
    for control_role, name in controls:
        find(root, control_role, name)
        others = [n for n in nodes(root)[1:] if n.name == name and n.getRoleName() not in (control_role, "panel", "label")]
        if others:
            fail(f"{name!r} appears also as {[o.getRoleName() for o in others]}:\n" + "\n".join(dump(root)))


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "Toggle", "toggle"):
            action.doAction(i)
            return
    fail(f"{acc.name!r} offers no press action")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def keys(title, *names):
    """Activates the X window of that title and types the keys into it."""
    xid = wait_for(f"a visible X window {title!r}", lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], capture_output=True)
    xdotool("key", "--clearmodifiers", *names)


def quit_program(program):
    """Ctrl+Q in the main window: the program ends with status 0 and its window goes."""
    keys("Tunewell", "ctrl+q")
    try:
        status = program.wait(20)
    except subprocess.TimeoutExpired:
        fail("the program did not end on Ctrl+Q")
    if status != 0:
        fail(f"the program ended with status {status}")
    wait_for("the main window gone", lambda: not x_window("Tunewell") or None)


def focused(root):
    """The control with the focus (a list's current item keeps its own focused
    state after the list has lost the focus, so items do not count)."""
    for n in nodes(root):
        if n.getRoleName() != "list item" and n.getState().contains(pyatspi.STATE_FOCUSED):
            return n
    return None


def tab_to(title, root, role, name):
    """Tabs through the window until the control has the focus."""
    seen = []
    for _ in range(25):
        now = focused(root)
        seen.append("none" if now is None else f"{now.getRoleName()} {now.name!r}")
        if now is not None and now.getRoleName() == role and now.name == name:
            return
        keys(title, "Tab")
        time.sleep(0.1)  # the focus event travels over the bus
    fail(f"Tab never reached the {role} {name!r}; the focus went {seen}:\n" + "\n".join(dump(root)))


def start(tunewell, cwd, args=()):
    """Starts the program on the accessibility bus, with a store that shows the
    main window and args on its command line; its output goes to
    TUNEWELL_TEST_DIR/tunewell.out."""
    write_store()
    # Reaching the registry starts the accessibility bus before the program
    # looks for it.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(os.environ["TUNEWELL_TEST_DIR"], "tunewell.out"), "w")
    return subprocess.Popen([tunewell, *args], cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)


def stop(program):
    """Ends the program if it still runs; shows its output when the test is
    failing (called from a finally block) or the program failed by itself."""
    failing = sys.exc_info()[0] is not None
    if program.poll() is None:
        program.terminate()
        program.wait(10)
    elif program.returncode != 0:
        failing = True
    if failing:
        with open(os.path.join(os.environ["TUNEWELL_TEST_DIR"], "tunewell.out")) as log:
            print("--- the program's output\n" + log.read(), file=sys.stderr)


def run_program(tunewell, cwd, body, args=()):
    """Starts the program (as start does), runs body(program) and ends it;
    prints PASS when body returns."""
    program = start(tunewell, cwd, args)
    try:
        body(program)
    finally:
        stop(program)
    print("PASS")
