"""The screen reader's side of tests/app/screen-reader.sh: asks the accessibility bus about the
standalone app, as Orca would, through pyatspi.
  usage: screen-reader.py absent|present|check  (exit 1 with a FAILED line on failure)"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

APP = "Kelvo Lab"


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def walk(node, found, depth=0):
    """Every object below `node` (a table's cells aside: a grid has thousands)."""
    if node is None or depth > 30:
        return
    found.append(node)
    if node.getRole() == pyatspi.ROLE_TABLE:
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def objects(app):
    found = []
    walk(app, found)
    return found


def named(everything, role, name):
    for node in everything:
        if node.getRole() == role and node.name == name:
            return node
    return None


def need(everything, role, name):
    node = named(everything, role, name)
    if node is None:
        roles = sorted({"%s '%s'" % (n.getRoleName(), n.name) for n in everything if n.name})
        fail("no %s named '%s' among: %s" % (role.value_nick, name,
                                            ", ".join(roles)))
    return node


def wait_until(seconds, condition):
    end = time.monotonic() + seconds
    while True:
        result = condition()
        if result or time.monotonic() > end:
            return result
        time.sleep(0.1)


def events_during(kinds, action, seconds):
    """The events of the given kinds that arrive while `action` runs and up to `seconds` after."""
    received = []
    listener = Atspi.EventListener.new(lambda event: received.append(
        (event.type, event.detail1, event.source.get_name() if event.source else "")))
    for kind in kinds:
        listener.register(kind)
    loop = GLib.MainLoop()

    def run():
        action()
        return False

    def stop():
        loop.quit()
        return False

    GLib.idle_add(run)
    GLib.timeout_add(int(seconds * 1000), stop)
    loop.run()
    for kind in kinds:
        listener.deregister(kind)
    return received


def check():
    app = find_app()
    if app is None:
        fail("the application '%s' is not on the accessibility bus" % APP)
    if app.getRole() != pyatspi.ROLE_APPLICATION or app.childCount < 1:
        fail("'%s' has no window (role %s, %d children)" % (APP, app.getRoleName(), app.childCount))
    window = app.getChildAtIndex(0)
    if window.getRole() != pyatspi.ROLE_FRAME or window.name != APP:
        fail("the window is a %s named '%s'" % (window.getRoleName(), window.name))

    everything = objects(app)
    print("-- %d objects in the window" % len(everything))
    for name in ("Play", "Stop", "Browse grooves", "STEPS", "MIDI", "PAD", "AUDIO"):
        need(everything, pyatspi.ROLE_PUSH_BUTTON, name)
    need(everything, pyatspi.ROLE_PANEL, "FX rack")
    for name in ("Drive amount", "Drive tone", "Drive mix", "Drive send", "Room send", "Echo send",
                 "Crush send", "Delay send", "Reverb send"):
        need(everything, pyatspi.ROLE_SLIDER, name)

    # A knob's value and range, and the help a screen reader reads after its name.
    knob = need(everything, pyatspi.ROLE_SLIDER, "Drive amount").queryValue()
    low, high, now = knob.minimumValue, knob.maximumValue, knob.currentValue
    print("-- Drive amount: %g in %g..%g, step %g" % (now, low, high, knob.minimumIncrement))
    if not (low < high and low <= now <= high):
        fail("the Drive amount knob reads %g in %g..%g" % (now, low, high))
    length = need(everything, pyatspi.ROLE_SLIDER, "Pattern length in sixteenths").queryValue()
    if (length.minimumValue, length.maximumValue, length.minimumIncrement) != (1.0, 1024.0, 1.0) \
            or length.currentValue != 16.0:
        fail("the pattern length reads %g in %g..%g by %g, not 16 in 1..1024 by 1" % (
            length.currentValue, length.minimumValue, length.maximumValue, length.minimumIncrement))

    # The step grid as a table: tracks down, steps across, every cell named for what it holds.
    grid = need(everything, pyatspi.ROLE_TABLE, "Step matrix").queryTable()
    rows, columns = grid.nRows, grid.nColumns
    print("-- Step matrix: %d tracks x %d steps" % (rows, columns))
    if rows < 1 or columns < 1:
        fail("the step matrix has %d rows and %d columns" % (rows, columns))
    names = [grid.getAccessibleAt(r, c).name for r in range(rows) for c in range(columns)]
    for r in range(rows):
        for c in range(columns):
            name = names[r * columns + c]
            if not re.fullmatch(r"Track %d step %d (off|on, velocity \d+|audio)" % (r + 1, c + 1), name):
                fail("the cell at track %d, step %d is named '%s'" % (r + 1, c + 1, name))
    on = [n for n in names if " on, velocity " in n]
    print("-- %d cells on, such as '%s'" % (len(on), on[0] if on else ""))
    if not on:
        fail("no cell of the step matrix is on")
    if grid.getAccessibleAt(0, 0).getRole() != pyatspi.ROLE_TABLE_CELL:
        fail("a cell's role is %s" % grid.getAccessibleAt(0, 0).getRoleName())

    # Focus: given through the Component interface, and moved on by Tab.
    stop = need(everything, pyatspi.ROLE_PUSH_BUTTON, "Stop")
    focused = events_during(["object:state-changed:focused"], lambda: stop.queryComponent().grabFocus(), 3)
    if ("object:state-changed:focused", 1, "Stop") not in focused:
        fail("no focus event for Stop after giving it the focus: %s" % focused)
    if not stop.getState().contains(pyatspi.STATE_FOCUSED):
        fail("Stop does not say it is focused after the events %s" % focused)
    tab = events_during(["object:state-changed:focused"],
                        lambda: subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], check=True), 3)
    print("-- Tab: %s" % tab)
    if ("object:state-changed:focused", 1, "Play") not in tab:
        fail("no focus event for Play (the next stop) after Tab: %s" % tab)

    # PAD pressed through the Action interface shows the pads in place of the step grid.
    pad = need(everything, pyatspi.ROLE_PUSH_BUTTON, "PAD").queryAction()
    actions = [pad.getName(i) for i in range(pad.nActions)]
    if "click" not in actions:
        fail("PAD has the actions %s, no click" % actions)
    pad.doAction(actions.index("click"))
    editor = need(everything, pyatspi.ROLE_PANEL, "Pattern editor")

    def shown():
        children = [editor.getChildAtIndex(i) for i in range(editor.childCount)]
        return {c.name for c in children if c is not None}

    if not wait_until(20, lambda: "Performance pads" in shown() and "Step matrix" not in shown()):
        fail("after PAD the pattern editor shows: %s" % sorted(shown()))
    print("-- PAD shows the performance pads")


mode = sys.argv[1] if len(sys.argv) > 1 else "check"
if mode == "absent":
    if find_app() is not None:
        fail("the app is on the accessibility bus while no assistive technology is enabled")
elif mode == "present":
    if not wait_until(30, find_app):
        fail("the app did not come onto the accessibility bus once a screen reader was enabled")
else:
    check()
print("-- %s: passed" % mode)
