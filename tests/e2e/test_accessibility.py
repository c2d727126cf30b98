"""The installed program as assistive technologies see it: its windows and
controls over AT-SPI, read and pressed as a screen reader would.

Runs on a session bus of its own (dbus-run-session), on which the
accessibility bus is started on demand."""

import re

import pyatspi

import desktop
from desktop import check, poll, STARTUP_TIMEOUT

RUN_AT_MOST = 90


def states(accessible):
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def find(accessible, role, name=None):
    """The first accessible below this one with the role (and name)."""
    for child in accessible:
        if child is None:
            continue
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found:
            return found
    return None


def window(application, role, name):
    """A window of the application that is on screen, or None."""
    for child in application:
        if child is not None and child.getRoleName() == role and child.name == name and "showing" in states(child):
            return child
    return None


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f"'{accessible.name}' cannot be pressed, its actions are {names}")
    action.doAction(names.index("Press"))


def the_application(atspi_desktop):
    def found():
        for application in atspi_desktop:
            if application is not None and application.name == "waitform":
                return application
        return None
    return poll("the program on the accessibility bus", found, STARTUP_TIMEOUT)


def assistive_technologies_can_follow_and_drive_a_run(session):
    main_window = session.main_window()
    application = the_application(pyatspi.Registry.getDesktop(0))

    main = poll("the main window as a frame", lambda: window(application, "frame", "MainForm"))
    start = find(main, "push button", "Start")
    check(start is not None, "no Start button in the main window")
    check({"sensitive", "focused"} <= states(start), f"Start is {states(start)}, not sensitive and focused")
    check(window(application, "dialog", "WaitForm") is None, "the dialog is on screen before Start")

    press(start)
    dialog = poll("the dialog on screen", lambda: window(application, "dialog", "WaitForm"))
    check(find(dialog, "label", "Searching ...") is not None, "the dialog does not say 'Searching ...'")
    cancel = find(dialog, "push button", "Cancel")
    check(cancel is not None, "no Cancel button in the dialog")
    poll("Cancel taking the dialog's focus", lambda: "focused" in states(cancel))
    check("sensitive" not in states(start), "Start can be pressed during a run")

    bar = find(dialog, "progress bar")
    check(bar is not None, "no progress bar in the dialog")
    # A screen reader announces the bar by a name that stays put; how far
    # the run is comes through the value, not through the name.
    check(bar.name == "Search progress", f"the bar is called '{bar.name}', not 'Search progress'")
    value = bar.queryValue()
    named_at = value.currentValue
    check((value.minimumValue, value.maximumValue) == (0, 20), f"the bar's range is not 0 to 20: "
          f"{value.minimumValue} to {value.maximumValue}")

    # The bar and the percentage beside it tell the same step, and both move.
    def percentage_and_bar_agree():
        before = value.currentValue
        labels = [child.name for child in dialog if child.getRoleName() == "label"]
        after = value.currentValue
        shown = [int(m.group(1)) for m in (re.fullmatch(r"\((\d+)%\)", label) for label in labels) if m]
        return before == after >= 3 and shown == [int(after) * 5]
    poll("the bar at step 3 or later with the percentage that goes with it", percentage_and_bar_agree,
         RUN_AT_MOST)

    poll("the bar's value moving on", lambda: value.currentValue > named_at, RUN_AT_MOST)
    check(bar.name == "Search progress", f"the bar's name changed with its value to '{bar.name}'")

    # A progress bar only shows progress: setting it changes nothing.
    reached = value.currentValue
    value.currentValue = 0
    check(value.currentValue >= reached, "an assistive technology moved the bar back")

    press(cancel)
    poll("the dialog leaving the screen on Cancel", lambda: window(application, "dialog", "WaitForm") is None)
    poll("Start usable and focused again after the run", lambda: {"sensitive", "focused"} <= states(start),
         RUN_AT_MOST)
    check(session.close_main_window(main_window) == 0, "the program did not exit with 0")


if __name__ == "__main__":
    desktop.main({function.__name__: function for function in (
        assistive_technologies_can_follow_and_drive_a_run,
    )}, program_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
