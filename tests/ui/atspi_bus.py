#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Over the accessibility bus, as a screen reader: the BAZETT field's value
is read after a change of the rate and an event tells of the change; an icon
pressed through the bus returns at once and its question opens after; a
press on the main window while that question is open does nothing, as a
click would not; a second launch leaves one program; quitting through the
bus ends it.
Run by atspi_bus.sh, inside its private session."""
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

program = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_until(predicate, what, seconds=20):
    """Runs the bus's events until `predicate` holds; wakes every 50 ms to
    ask again, for what no event tells (a window that appears)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    tick = GLib.timeout_add(50, lambda: True)
    try:
        while time.monotonic() < deadline:
            value = predicate()
            if value:
                return value
            context.iteration(True)
    finally:
        GLib.source_remove(tick)
    raise SystemExit("timed out waiting for " + what)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "tolvenar":
            return app
    return None


def find(root, name, role, showing=True):
    for node in walk(root):
        try:
            if node.get_name() != name or node.get_role() != role:
                continue
            if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            return node
        except GLib.Error:
            continue
    return None


def text_of(node):
    return Atspi.Text.get_text(node, 0, -1)


# A call that blocks on a dialog must fail, not wait: three seconds, as the
# caller in the report did.
Atspi.set_timeout(3000, 3000)
app_process = subprocess.Popen([program])
try:
    app = wait_until(application, "the program on the bus")
    bazett = wait_until(lambda: find(app, "Formule de BAZETT", Atspi.Role.TEXT),
                        "the BAZETT field")
    check(text_of(bazett) == "400", "BAZETT reads 400 at the start, not %r" % text_of(bazett))
    check(Atspi.Value.get_current_value(bazett) == 400.0, "BAZETT's value is 400")
    states = bazett.get_state_set()
    check(states.contains(Atspi.StateType.READ_ONLY), "a result field is read-only")
    check(not states.contains(Atspi.StateType.EDITABLE), "a result field is not editable")

    events = []

    def on_event(event):
        try:
            if event.source.get_name() == "Formule de BAZETT":
                events.append(event.type)
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:text-changed")
    listener.register("object:property-change:accessible-value")

    rate = find(app, "Fréquence cardiaque", Atspi.Role.SPIN_BUTTON)
    check(rate is not None, "the heart rate is a spin button")
    check(Atspi.Value.get_minimum_value(rate) == 10.0, "the rate's minimum is 10")
    check(Atspi.Value.get_maximum_value(rate) == 500.0, "the rate's maximum is 500")
    Atspi.Value.set_current_value(rate, 75.0)
    wait_until(lambda: events, "an event from the BAZETT field")
    # 400 / sqrt(0.8 s) = 447.2
    check(text_of(bazett) == "447", "BAZETT reads 447 at 75/min, not %r" % text_of(bazett))
    check(Atspi.Value.get_current_value(bazett) == 447.0, "BAZETT's value follows")
    check(any(e.startswith("object:text-changed") for e in events), "a text-changed event")
    check("object:property-change:accessible-value" in events, "a value-change event")

    # The copy icon: the press returns while its question is still to come.
    copy = find(app, "Copier les résultats", Atspi.Role.PUSH_BUTTON)
    # Qt names the action "Press"; the newer call for it is not answered.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        action = Atspi.Action.get_action_name(copy, 0)
    check(action.lower() == "press", "an icon's action is press, not %r" % action)
    Atspi.Action.do_action(copy, 0)
    question = wait_until(lambda: find(app, "Confirmation", Atspi.Role.ALERT),
                          "the copy question")
    # The window is kept from input while the question is open.
    following = find(app, "Page suivante", Atspi.Role.PUSH_BUTTON)
    Atspi.Action.do_action(following, 0)
    no = find(question, "Non", Atspi.Role.PUSH_BUTTON)
    Atspi.Action.do_action(no, 0)
    wait_until(lambda: find(app, "Confirmation", Atspi.Role.ALERT) is None,
               "the question to close")
    # Had the press on the main window gone through, the first page would
    # have gone, and BAZETT with it.
    check(find(app, "Formule de BAZETT", Atspi.Role.TEXT) is not None,
          "the page did not change under the question")

    # One calculator: a second launch hands its file to this one and ends.
    second = subprocess.run([program, "trace.edf"], timeout=30)
    check(second.returncode == 0, "a second launch ends at once, with status 0")
    desktop = Atspi.get_desktop(0)
    running = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    check(sum(1 for a in running if a is not None and a.get_name() == "tolvenar") == 1,
          "still one program on the bus")
    check(app_process.poll() is None, "the first one still runs")

    quit_icon = find(app, "Quitter le programme", Atspi.Role.PUSH_BUTTON)
    Atspi.Action.do_action(quit_icon, 0)
    question = wait_until(lambda: find(app, "Confirmation", Atspi.Role.ALERT),
                          "the quit question")
    Atspi.Action.do_action(find(question, "Oui", Atspi.Role.PUSH_BUTTON), 0)
    check(app_process.wait(timeout=20) == 0, "the program ends cleanly")
finally:
    if app_process.poll() is None:
        app_process.kill()
        app_process.wait()

if failures:
    sys.exit(1)
print("ok")
