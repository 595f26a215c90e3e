"""The player as an assistive-technology client sees it: started on this
session's display and accessibility bus, found in the AT-SPI tree, read and
acted on through pyatspi, its events heard; xdotool for the keys a
keyboard-only user presses. Shared by the accessibility scenarios."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402,F401  (the client library; its objects are these Atspi ones)

PLAYER = os.environ["ORVIN_PLAYER"]
MEDIA_FIXTURE = os.environ["ORVIN_MEDIA_FIXTURE"]

# A person's pace between actions; the waits below are generous bounds.
PAUSE = 0.4


def media(kind, seconds, name):
    """A real media file made by the tests' fixtures (ffmpeg)."""
    return subprocess.run([MEDIA_FIXTURE, kind, str(seconds), name], check=True,
                          capture_output=True, text=True).stdout.strip()


def pump(seconds=0.0):
    """Lets the accessibility bus deliver its events for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(condition, what, timeout=30.0, describe=None):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what + ("" if describe is None else " (%s)" % (describe(),)))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    passed(message)


def passed(message):
    print("ok - " + message)


def rest():
    pump(PAUSE)


class Events:
    """Records the events of the given kinds that the player raises."""

    def __init__(self, *kinds):
        self.seen = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in kinds:
            self.listener.register(kind)

    def _heard(self, event):
        try:
            name = event.source.get_name()
            role = event.source.get_role_name()
        except GLib.Error:
            name, role = None, None
        self.seen.append((event.type, role, name, event.any_data))

    def of(self, kind, source_name=None, role=None):
        return [e for e in self.seen if e[0].startswith(kind)
                and (source_name is None or e[2] == source_name)
                and (role is None or e[1] == role)]

    def clear(self):
        self.seen.clear()


def walk(accessible):
    yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find(root, role=None, name=None, predicate=None):
    for node in walk(root):
        try:
            if role is not None and node.get_role_name() != role:
                continue
            if name is not None and node.get_name() != name:
                continue
            if predicate is not None and not predicate(node):
                continue
        except GLib.Error:
            continue
        return node
    return None


def states(accessible):
    return accessible.get_state_set()


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def actions(accessible):
    if "Action" not in accessible.get_interfaces():
        return []
    return [accessible.get_action_name(i) for i in range(accessible.get_n_actions())]


def press(accessible):
    """The accessible's first action, as a screen reader's activate key does."""
    name = accessible.get_name()
    check(accessible.do_action(0), "Press on \"%s\" is taken" % name)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def key(*names):
    """Keys pressed one after another, at a person's pace."""
    for name in names:
        xdotool("key", "--delay", "80", name)
        rest()


class Player:
    """The built program, started as its own process on this session."""

    def __init__(self, *arguments):
        environment = dict(os.environ)
        environment.setdefault("LC_ALL", "C.UTF-8")
        self.process = subprocess.Popen([PLAYER, *arguments], env=environment)
        self.app = wait_for(self._application, "the player on the accessibility bus", 60)
        # Read what is shown now, not what an earlier event left in a cache.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(lambda: self.top_window("Orvin Player", "frame"),
                               "the main window in the tree", 60)

    def _application(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()  # the list of programs as it is now
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def top_window(self, name, role=None):
        """The shown window of that name (a closed dialog the program keeps
        for later stays in the tree, not showing)."""
        for window in self.windows():
            if window.get_name() == name and (role is None or window.get_role_name() == role):
                return window
        return None

    def windows(self):
        """The program's windows that are showing."""
        shown = []
        for i in range(self.app.get_child_count()):
            window = self.app.get_child_at_index(i)
            if window is not None and window.get_state_set().contains(Atspi.StateType.SHOWING):
                shown.append(window)
        return shown

    def control(self, name, role=None):
        found = find(self.window, role=role, name=name)
        if found is None:
            fail("no control \"%s\" in the main window" % name)
        return found

    def text_of(self, description):
        """The read-out whose description is given (its name is what it shows)."""
        found = find(self.window, predicate=lambda n: n.get_description() == description)
        if found is None:
            fail("no read-out \"%s\"" % description)
        return found.get_name()

    def wait_exit(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            fail("the player did not end")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
