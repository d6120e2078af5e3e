"""The screen reader's side of tests/app/screen-reader.sh: asks the accessibility bus about the
standalone app, as Orca would, through pyatspi.
  usage: screen-reader.py absent|gone|present|controls|check  (exit 1 with a FAILED line on failure)"""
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


class Events:
    """The events of the given kinds, heard from the time this is made."""

    def __init__(self, kinds):
        self.received = []
        self.loop = None
        self.wanted = None
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in kinds:
            self.listener.register(kind)

    def heard(self, event):
        self.received.append((event.type, event.detail1, event.source.get_name() if event.source else ""))
        if self.loop is not None and self.received[-1] == self.wanted:
            GLib.idle_add(self.loop.quit)

    def until(self, action, wanted, seconds=20):
        """The events after `action` runs, up to the `wanted` one (or for `seconds`: a loaded
        machine can be slow)."""
        start = len(self.received)
        loop = self.loop = GLib.MainLoop()
        self.wanted = wanted
        expired = []

        def expire():
            expired.append(True)
            loop.quit()
            return False

        GLib.idle_add(lambda: action() and False)
        timeout = GLib.timeout_add(int(seconds * 1000), expire)
        loop.run()
        if not expired:
            GLib.source_remove(timeout)
        self.loop = None
        return self.received[start:]


def window_focused(window):
    """Waits until the window has the window system's focus and has given it to one of its
    controls (or itself)."""
    def focused():
        if not window.getState().contains(pyatspi.STATE_ACTIVE):
            return False
        return any(n.getState().contains(pyatspi.STATE_FOCUSED) for n in objects(window))
    return wait_until(20, focused)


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
    if not window_focused(window):
        fail("the window has not the focus")
    # The app sends a kind of event only once it has heard that a client listens for it, which
    # takes a moment: the focus goes back and forth between two buttons until it is heard.
    events = Events(["object:property-change:accessible-value", "object:state-changed:focused"])
    for attempt in range(40):
        name = ("Pause", "Rec")[attempt % 2]
        button = need(everything, pyatspi.ROLE_PUSH_BUTTON, name)
        if ("object:state-changed:focused", 1, name) in events.until(
                lambda: button.queryComponent().grabFocus(), ("object:state-changed:focused", 1, name), 1):
            break
    else:
        fail("no focus event came while the focus moved between Pause and Rec: %s" % events.received)
    stop = need(everything, pyatspi.ROLE_PUSH_BUTTON, "Stop")
    focused = events.until(lambda: stop.queryComponent().grabFocus(), ("object:state-changed:focused", 1, "Stop"))
    if ("object:state-changed:focused", 1, "Stop") not in focused:
        fail("no focus event for Stop after giving it the focus: %s" % focused)
    # The app answers on its next tick, which may come after the event on a loaded machine.
    deadline = time.time() + 3
    while not stop.getState().contains(pyatspi.STATE_FOCUSED) and time.time() < deadline:
        time.sleep(0.05)
    if not stop.getState().contains(pyatspi.STATE_FOCUSED):
        fail("Stop does not say it is focused after the events %s" % focused)
    # The key goes where the window system's focus is: on a loaded machine without a window
    # manager the window can lose it for a moment, so each try gives the window the focus again
    # and starts from Stop again.
    window_id = os.environ.get("KELVO_APP_WINDOW", "")
    for attempt in range(3):
        if attempt > 0:
            if window_id:
                subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=False)
            events.until(lambda: stop.queryComponent().grabFocus(), ("object:state-changed:focused", 1, "Stop"), 5)
        tab = events.until(lambda: subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], check=True),
                           ("object:state-changed:focused", 1, "Play"), 8)
        print("-- Tab: %s" % tab)
        if ("object:state-changed:focused", 1, "Play") in tab:
            break
    else:
        fail("no focus event for Play (the next stop) after Tab: %s" % tab)

    # A knob turned from the keyboard tells its new value.
    drive = need(everything, pyatspi.ROLE_SLIDER, "Drive amount")
    if ("object:state-changed:focused", 1, "Drive amount") not in events.until(
            lambda: drive.queryComponent().grabFocus(), ("object:state-changed:focused", 1, "Drive amount")):
        fail("no focus event for the Drive amount knob")
    before = drive.queryValue().currentValue
    turned = events.until(lambda: subprocess.run(["xdotool", "key", "--clearmodifiers", "Up"], check=True),
                          ("object:property-change:accessible-value", 0, "Drive amount"))
    after = drive.queryValue().currentValue
    print("-- Drive amount turned up: %g to %g" % (before, after))
    if ("object:property-change:accessible-value", 0, "Drive amount") not in turned or not after > before:
        fail("the Drive amount knob went from %g to %g with the events %s" % (before, after, turned))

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

    # STEPS brings the step grid back.
    steps = need(everything, pyatspi.ROLE_PUSH_BUTTON, "STEPS").queryAction()
    steps.doAction([steps.getName(i) for i in range(steps.nActions)].index("click"))
    if not wait_until(20, lambda: "Step matrix" in shown() and "Performance pads" not in shown()):
        fail("after STEPS the pattern editor shows: %s" % sorted(shown()))


mode = sys.argv[1] if len(sys.argv) > 1 else "check"
if mode == "absent":
    if find_app() is not None:
        fail("the app is on the accessibility bus while no assistive technology is enabled")
elif mode == "gone":
    if not wait_until(30, lambda: find_app() is None):
        fail("the app stayed on the accessibility bus once assistive technology was turned off")
elif mode == "present":
    if not wait_until(30, find_app):
        fail("the app did not come onto the accessibility bus once a screen reader was enabled")
elif mode == "controls":
    app = find_app()
    for name in ("Play", "Stop", "PAD"):
        need(objects(app), pyatspi.ROLE_PUSH_BUTTON, name)
else:
    check()
print("-- %s: passed" % mode)
