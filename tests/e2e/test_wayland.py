"""The installed program on Wayland itself, not through XWayland: weston's
headless backend as the compositor and Qt's Wayland platform, driven over
AT-SPI as a screen reader drives it, since the X tools have nothing to
reach there.

What Wayland leaves to the compositor is not checked: where the windows go
(a program cannot place them) and their frames. What the program does
promise is: the windows, their titles and controls, the run's twenty steps,
Cancel, the windows' app id, which the desktop matches to the desktop entry
for the task bar's icon and name, the task bar's progress, and an orderly
end.

The compositor's own log of the protocol ("proto" scope) shows what the
program asked of it, the app id and the dialog's parent among them."""

import os
import re
import signal
import time

import pyatspi
import pytest

import taskbar
from accessible import find, press, states, the_application, window
from desktop import STARTUP_TIMEOUT, Program, session_environment, wait_for
from timing import RUN_AT_MOST

SOCKET = "waitform-e2e"


class Weston:
    """A headless weston for one test, on a socket in the test's own runtime
    folder."""

    def __init__(self, processes, scratch):
        self.processes = processes
        self.scratch = scratch
        self.log_path = os.path.join(scratch, "weston.log")
        self.env = session_environment(scratch, ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "SESSION_MANAGER"))
        self._socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)
        self._process = None

    def start(self):
        with open(os.path.join(self.scratch, "weston.out"), "w") as out:
            self._process = self.processes.start(
                ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0",
                 f"--log={self.log_path}", "--logger-scopes=log,proto"],
                env=self.env, stdout=out, stderr=out)
        def listening():
            assert self._process.poll() is None, "weston ended while starting"
            return os.path.exists(self._socket)
        wait_for("weston taking clients", listening, STARTUP_TIMEOUT)
        self.env["WAYLAND_DISPLAY"] = SOCKET

    def stop(self):
        if self._process:
            self.processes.stop(self._process)

    def protocol(self):
        """The requests and events that weston has logged so far."""
        with open(self.log_path, errors="replace") as log:
            return log.read()


def toplevels(weston):
    """The program's windows as weston knows them, by their xdg_toplevel
    object: title, app id and parent (None for a top window)."""
    windows = {}
    for client, toplevel, request, argument in re.findall(
            r"\[proto\] client (\S+) rq xdg_toplevel@(\d+)\.(set_title|set_app_id|set_parent)\((.*)\)$",
            weston.protocol(), re.M):
        entry = windows.setdefault((client, toplevel), {"title": None, "app_id": None, "parent": None})
        if request == "set_parent":
            parent = re.fullmatch(r"xdg_toplevel@(\d+)", argument)
            entry["parent"] = (client, parent.group(1)) if parent else None
        else:
            entry[request[4:]] = argument.strip('"')
    return windows


def percentage_of(dialog):
    for child in dialog:
        if child is not None and child.getRoleName() == "label":
            shown = re.fullmatch(r"\((\d+)%\)", child.name)
            if shown:
                return int(shown.group(1))
    return None


@pytest.fixture
def weston(processes, scratch):
    compositor = Weston(processes, scratch)
    compositor.start()
    yield compositor
    compositor.stop()


@pytest.fixture
def monitor(processes, scratch, weston):
    """What the task bar hears, from before the program starts on."""
    with taskbar.Monitor(processes, weston.env, os.path.join(scratch, "dbus-monitor.log")) as listening:
        yield listening


# Overrides the X desktop's program: this one is on weston, with Qt's
# Wayland platform and its accessibility on.
@pytest.fixture
def program(processes, scratch, weston, monitor, program_path):
    started = Program(processes, weston, program_path, os.path.join(scratch, "program.log"),
                      {"QT_QPA_PLATFORM": "wayland", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}).start()
    yield started
    started.stop()


def test_the_program_runs_on_wayland_itself(weston, program, monitor):
    entry = taskbar.app_uri_of(program.path)
    # As in the accessibility scenario, AT-SPI is asked for the program only
    # once its window is there: asked earlier, while the program was still
    # starting, it now and then never listed the program at all.
    wait_for("the main window at the compositor",
             lambda: any(w["title"] == "MainForm" for w in toplevels(weston).values()) or not program.running() or None,
             STARTUP_TIMEOUT)
    assert program.running(), "the program ended at start-up"
    application = the_application(pyatspi.Registry.getDesktop(0))

    main = wait_for("the main window as a frame", lambda: window(application, "frame", "MainForm"), STARTUP_TIMEOUT)
    start = find(main, "push button", "Start")
    assert start is not None and "sensitive" in states(start), "no Start to press in the main window"
    assert window(application, "dialog", "WaitForm") is None, "the dialog is on screen before Start"

    # A whole run: the twenty percentages in order, as often as a reader
    # can ask, then the dialog closes by itself. The first shows at once and
    # each for half a second, so the label is found first and then only read.
    press(start)
    dialog = wait_for("the dialog on screen", lambda: window(application, "dialog", "WaitForm"), interval=0.02)
    percentage = wait_for("the percentage beside 'Searching ...'", lambda: next(
        (child for child in dialog if child is not None and child.getRoleName() == "label"
         and child.name != "Searching ..."), None), interval=0.02)
    heard = []
    deadline = time.monotonic() + RUN_AT_MOST
    while not heard or heard[-1] != 100:
        assert time.monotonic() < deadline, f"the run did not reach 100% within {RUN_AT_MOST} s: {heard}"
        shown = re.fullmatch(r"\((\d+)%\)", percentage.name)
        if shown and (not heard or heard[-1] != int(shown.group(1))):
            heard.append(int(shown.group(1)))
        time.sleep(0.02)
    assert heard == list(range(5, 105, 5)), f"the dialog read {heard}, not 5% to 100% in steps of 5"
    assert find(dialog, "label", "Searching ...") is not None, "the dialog does not say 'Searching ...'"
    wait_for("the dialog closing by itself", lambda: window(application, "dialog", "WaitForm") is None, RUN_AT_MOST)
    wait_for("Start usable again after the run", lambda: "sensitive" in states(start), RUN_AT_MOST)
    wait_for("the progress taken off the task bar", lambda: any(u.hidden for u in monitor.updates(entry)))
    taskbar.check_a_whole_run(monitor.updates(entry))

    # The windows as the compositor knows them: both titled, both with the
    # desktop entry's app id, the dialog a child of the main window.
    windows = toplevels(weston)
    by_title = {w["title"]: (key, w) for key, w in windows.items()}
    assert {"MainForm", "WaitForm"} <= set(by_title), f"weston knows the windows {sorted(by_title)}"
    app_id = entry[len("application://"):-len(".desktop")]
    for title in ("MainForm", "WaitForm"):
        assert by_title[title][1]["app_id"] == app_id, (f"{title}'s app id is {by_title[title][1]['app_id']}, "
              f"not {app_id} of the desktop entry")
    assert by_title["WaitForm"][1]["parent"] == by_title["MainForm"][0], "the dialog is not the main window's child"

    # Cancel mid-run: the dialog goes, the task bar's progress with it, and
    # Start can be pressed again once the remaining steps have run.
    before = len(monitor.updates(entry))
    press(start)
    dialog = wait_for("the dialog on screen again", lambda: window(application, "dialog", "WaitForm"))
    wait_for("the run's third step", lambda: (percentage_of(dialog) or 0) >= 15 or None, RUN_AT_MOST)
    press(find(dialog, "push button", "Cancel"))
    wait_for("the dialog leaving the screen on Cancel", lambda: window(application, "dialog", "WaitForm") is None)
    wait_for("the progress taken off the task bar on Cancel",
             lambda: any(u.hidden for u in monitor.updates(entry)[before:]))
    wait_for("Start usable again after Cancel", lambda: "sensitive" in states(start), RUN_AT_MOST)
    cancelled = monitor.updates(entry)[before:]
    after = cancelled[[u.hidden for u in cancelled].index(True) + 1:]
    assert not any(u.visible for u in after), f"the cancelled run came back on the task bar: {after}"

    # Weston's headless backend has no seat, so nothing can press the close
    # box that Qt draws, and weston lets no client ask another's window to
    # close. What a Wayland session does send its programs is SIGTERM, when
    # it ends; the program takes it as the close of its main window.
    program.send_signal(signal.SIGTERM)
    assert program.exit_status() == 0, "the program did not exit with 0"
    assert program.output() == "", f"the program printed:\n{program.output()}"
