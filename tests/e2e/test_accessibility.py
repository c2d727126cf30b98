"""The installed program as assistive technologies see it: its windows and
controls over AT-SPI, read and pressed as a screen reader would, and what
the desktop's screen reader (Orca) says of a run.

Runs on a session bus of its own (dbus-run-session), on which the
accessibility bus is started on demand."""

import os
import re
import shutil
import subprocess
import tempfile

import pyatspi
import pytest

from accessible import find, press, states, the_application, window
from desktop import DEFAULT_WINDOW_MANAGER, PROMPT_TIMEOUT, RUN_AT_MOST, STARTUP_TIMEOUT, wait_for


# Under the default window manager, and under a tiling one, whose focus
# follows its own rules: what the program tells assistive technologies does
# not depend on the frames around its windows.
@pytest.fixture(params=[DEFAULT_WINDOW_MANAGER, "i3"])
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
    # A screen reader reads a dialog's description as the dialog comes up,
    # and its loose labels only where they make a sentence: the dialog's
    # text is its description, its labels in reading order.
    wait_for("the dialog described by its text", lambda: re.fullmatch(r"Searching \.\.\. \(\d+%\)", dialog.description))
    assert main.description == "", f"the main window describes itself as '{main.description}'"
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


class ScreenReader:
    """Orca on the test's desktop, its speech written to a file: each
    utterance is a line of its debug log. It speaks to no speech server, so
    that no sound is made and no speech daemon outlives the test."""

    def __init__(self, processes, desktop, scratch):
        self.log_path = os.path.join(scratch, "orca.log")
        settings = os.path.join(scratch, "orca-settings")
        os.makedirs(settings)
        # A runtime folder of its own with a short name: the toolkit under
        # Orca's own windows makes a socket there, and the test's folder is
        # too long a path for one.
        self._runtime = tempfile.mkdtemp(prefix="orca-")
        self._processes = processes
        self._output = open(os.path.join(scratch, "orca.out"), "w")
        self._process = processes.start(
            ["orca", "--replace", "--disable", "speech", "--user-prefs", settings, "--debug-file", self.log_path],
            env=dict(desktop.env, XDG_RUNTIME_DIR=self._runtime), stdout=self._output, stderr=subprocess.STDOUT)

    def said(self):
        """Every utterance so far, in order."""
        try:
            with open(self.log_path, errors="replace") as log:
                # Each line: the utterance quoted, then the voice it takes.
                return re.findall(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\{[^{}]*\}$", log.read(), re.MULTILINE)
        except FileNotFoundError:
            return []

    def wait_to_say(self, what, pattern, after=0, timeout=PROMPT_TIMEOUT):
        """Waits for an utterance after the first `after` that matches the
        pattern, and returns its place among all of them."""
        def spoken():
            said = self.said()
            return next((i + 1 for i in range(after, len(said)) if re.fullmatch(pattern, said[i])), None)
        try:
            return wait_for(f"the screen reader saying {what}", spoken, timeout) - 1
        except TimeoutError:
            raise AssertionError(f"the screen reader did not say {what}; it said {self.said()[after:]}") from None

    def stop(self):
        self._processes.stop(self._process)
        self._output.close()
        shutil.rmtree(self._runtime, ignore_errors=True)


def test_a_screen_reader_reads_the_dialogs_text_as_it_comes_up(session, processes, scratch):
    main_window = session.main_window()
    main_window.wait_for_focus()
    reader = ScreenReader(processes, session.desktop, scratch)
    try:
        # Orca presents the window that is active as it starts: it follows
        # the desktop's events from then on.
        ready = reader.wait_to_say("the main window", r"MainForm frame\.?", timeout=STARTUP_TIMEOUT)
        # Space on the focused Start, as a user of a screen reader starts it.
        session.desktop.key("space")
        # The dialog's name, then its text (with the step it is at, or, read
        # before the worker's first update, the label's "Label1" from its
        # layout), then the focused Cancel button.
        named = reader.wait_to_say("the dialog with its text",
                                   r"WaitForm dialog\.? Searching \.\.\.( \(\d+%\)| Label1)?\.?", ready + 1)
        reader.wait_to_say("the focused Cancel button", r"Cancel push button\.?", named + 1)
    finally:
        reader.stop()
    # The main window refuses its close box until the cancelled run's last
    # steps are through, which may be just after the dialog has gone.
    session.cancel_and_close(session.dialog(), main_window, RUN_AT_MOST)
