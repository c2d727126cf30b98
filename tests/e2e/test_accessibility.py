"""The installed program as assistive technologies see it: its windows and
controls over AT-SPI, read and pressed as a screen reader would.

Runs on a session bus of its own (dbus-run-session), on which the
accessibility bus is started on demand."""

import re

import pyatspi
import pytest

from accessible import find, press, states, the_application, window
from desktop import DEFAULT_WINDOW_MANAGER, RUN_AT_MOST, wait_for


# Under one window manager: what the program tells assistive technologies
# does not depend on the frames around its windows.
@pytest.fixture(params=[DEFAULT_WINDOW_MANAGER])
def window_manager(request):
    return request.param


@pytest.fixture
def program_env():
    return {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def test_assistive_technologies_can_follow_and_drive_a_run(session):
    main_window = session.main_window()
    application = the_application(pyatspi.Registry.getDesktop(0))

    main = wait_for("the main window as a frame", lambda: window(application, "frame", "MainForm"))
    start = find(main, "push button", "Start")
    assert start is not None, "no Start button in the main window"
    assert {"sensitive", "focused"} <= states(start), f"Start is {states(start)}, not sensitive and focused"
    assert window(application, "dialog", "WaitForm") is None, "the dialog is on screen before Start"

    press(start)
    dialog = wait_for("the dialog on screen", lambda: window(application, "dialog", "WaitForm"))
    assert find(dialog, "label", "Searching ...") is not None, "the dialog does not say 'Searching ...'"
    cancel = find(dialog, "push button", "Cancel")
    assert cancel is not None, "no Cancel button in the dialog"
    wait_for("Cancel taking the dialog's focus", lambda: "focused" in states(cancel))
    assert "sensitive" not in states(start), "Start can be pressed during a run"

    bar = find(dialog, "progress bar")
    assert bar is not None, "no progress bar in the dialog"
    # A screen reader announces the bar by a name that stays put; how far
    # the run is comes through the value, not through the name.
    assert bar.name == "Search progress", f"the bar is called '{bar.name}', not 'Search progress'"
    value = bar.queryValue()
    named_at = value.currentValue
    assert (value.minimumValue, value.maximumValue) == (0, 20), (f"the bar's range is not 0 to 20: "
          f"{value.minimumValue} to {value.maximumValue}")

    # The bar and the percentage beside it tell the same step, and both move.
    def percentage_and_bar_agree():
        before = value.currentValue
        labels = [child.name for child in dialog if child.getRoleName() == "label"]
        after = value.currentValue
        shown = [int(m.group(1)) for m in (re.fullmatch(r"\((\d+)%\)", label) for label in labels) if m]
        return before == after >= 3 and shown == [int(after) * 5]
    wait_for("the bar at step 3 or later with the percentage that goes with it", percentage_and_bar_agree,
             RUN_AT_MOST)

    wait_for("the bar's value moving on", lambda: value.currentValue > named_at, RUN_AT_MOST)
    assert bar.name == "Search progress", f"the bar's name changed with its value to '{bar.name}'"

    # A progress bar only shows progress: setting it changes nothing.
    reached = value.currentValue
    value.currentValue = 0
    assert value.currentValue >= reached, "an assistive technology moved the bar back"

    press(cancel)
    wait_for("the dialog leaving the screen on Cancel", lambda: window(application, "dialog", "WaitForm") is None)
    wait_for("Start usable and focused again after the run", lambda: {"sensitive", "focused"} <= states(start),
             RUN_AT_MOST)
    assert session.close_main_window(main_window) == 0, "the program did not exit with 0"
