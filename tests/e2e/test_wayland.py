"""The installed program on Wayland itself, not through XWayland, with Qt's
Wayland platform, on each of three compositors run headless: weston, GNOME's
(mutter) and KDE's (kwin_wayland). It is driven over AT-SPI as a screen
reader drives it, since the X tools have nothing to reach there.

What Wayland leaves to the compositor is not checked: where the windows go
(a program cannot place them) and their frames. What the program does
promise is: the windows, their titles and controls, the run's twenty steps,
Cancel, the windows' app id, which the desktop matches to the desktop entry
for the task bar's icon and name, the task bar's progress, and an orderly
end.

The compositor's side of the protocol, which libwayland writes out for
every compositor alike (WAYLAND_DEBUG=server), shows what the program asked
of it, the app id and the dialog's parent among them."""

import glob
import os
import pwd
import re
import shutil
import signal
import time

import pyatspi
import pytest

import taskbar
from accessible import find, press, states, the_application, window
from desktop import (RUN_AT_MOST, STARTUP_TIMEOUT, Program, run_command, session_environment, share_with_bus_services,
                     wait_for)
from unprivileged import User

# A session bus as Debian's session configuration makes one, which also
# lets in the user that runs the tests.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="{tester}"/>
  </policy>
</busconfig>
"""

SOCKET = "waitform-e2e"

# Each compositor as started headless, on the socket given.
COMPOSITORS = {
    "weston": ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0"],
    "mutter": ["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x1024",
               f"--wayland-display={SOCKET}"],
    "kwin": ["kwin_wayland", "--virtual", "--no-lockscreen", f"--socket={SOCKET}", "--width=1280", "--height=1024"],
    # A tiling compositor, in Debian's default configuration. It names its
    # socket itself.
    "sway": ["sway"],
}

# What a compositor needs to run headless beyond its command.
COMPOSITOR_ENVIRONMENT = {
    "sway": {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1"},
}

# The compositors that refuse to run as root (sway): they, the program, and
# the session bus that both are on run as a user of the tests' own, in
# folders of that user's. The test itself stays root, and reaches the
# program's accessibility bus, which lets root in, by its address.
AS_A_USER = {"sway"}


class Compositor:
    """A headless Wayland compositor for one test, on a socket in the test's
    own runtime folder."""

    def __init__(self, processes, scratch, name):
        self.processes = processes
        self.scratch = scratch
        self.name = name
        self.log_path = os.path.join(scratch, f"{name}.log")
        self.env = session_environment(scratch, ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "SESSION_MANAGER"))
        self.user = User() if name in AS_A_USER else None
        # The command that the compositor and its programs are started under.
        self.wrapper = self.user.wrapper if self.user else []
        if self.user:
            self.env = self.user.environment(self.env)
        self._process = None
        self._bus = None

    def start(self):
        if self.user:
            self._start_bus()
        command = [*self.wrapper, *COMPOSITORS[self.name]]
        if self.name == "kwin":
            command[0] = self._copy_without_capabilities(command[0])
        env = dict(self.env, WAYLAND_DEBUG="server", **COMPOSITOR_ENVIRONMENT.get(self.name, {}))
        with open(self.log_path, "w") as log:
            self._process = self.processes.start(command, env=env, stdout=log, stderr=log)
        def listening():
            assert self._process.poll() is None, f"{self.name} ended while starting"
            return self._socket()
        self.env["WAYLAND_DISPLAY"] = wait_for(f"{self.name} taking clients", listening, STARTUP_TIMEOUT)
        if not self.user:
            share_with_bus_services(self.env, "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")

    def _socket(self):
        """The name of the socket the compositor takes clients on, once it
        is there: the one it was told, or else the first it made itself."""
        runtime = self.env["XDG_RUNTIME_DIR"]
        if any(part.endswith(SOCKET) for part in COMPOSITORS[self.name]):
            return SOCKET if os.path.exists(os.path.join(runtime, SOCKET)) else None
        made = sorted(path for path in glob.glob(os.path.join(runtime, "wayland-*")) if not path.endswith(".lock"))
        return os.path.basename(made[0]) if made else None

    def _start_bus(self):
        """A session bus of the user's own, which the test's bus would not
        let in. It lets the test's own user in too, who listens on it for
        what the task bar hears."""
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")
        config = os.path.join(self.user.folder, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(tester=pwd.getpwuid(os.geteuid()).pw_name))
        with open(os.path.join(self.scratch, "bus.log"), "w") as log:
            self._bus = self.processes.start([*self.wrapper, "dbus-daemon", f"--config-file={config}",
                                              f"--address=unix:path={socket}", "--nofork", "--nopidfile"],
                                             env=self.env, stdout=log, stderr=log)
        wait_for("the user's session bus", lambda: os.path.exists(socket))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

    def accessibility_bus(self):
        """The address of the accessibility bus of the compositor's session,
        as its programs find it on their session bus; started on demand."""
        return run_command(self.env, *self.wrapper, "dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress").strip()

    def _copy_without_capabilities(self, program):
        """kwin_wayland is installed with a file capability (to raise its
        own limits), and a kernel refuses to start such a file at all where
        the capability is not in the sandbox's bounding set. A copy carries
        none and runs the same."""
        copy = os.path.join(self.scratch, os.path.basename(program))
        shutil.copyfile(shutil.which(program), copy)
        os.chmod(copy, 0o755)
        return copy

    def stop(self):
        for process in (self._process, self._bus):
            if process:
                self.processes.stop(process)
        if self.user:
            self.user.remove()

    def protocol(self):
        """The requests and events that the compositor has logged so far."""
        with open(self.log_path, errors="replace") as log:
            return log.read()


def toplevels(compositor):
    """The program's windows as the compositor knows them, by their
    xdg_toplevel object: title, app id and parent (None for a top window).
    The program is the compositor's one client, and libwayland logs a
    request received without an arrow (an event sent has one)."""
    windows = {}
    for toplevel, request, argument in re.findall(
            r"^\[[\d. ]+\] xdg_toplevel@(\d+)\.(set_title|set_app_id|set_parent)\((.*)\)$",
            compositor.protocol(), re.M):
        entry = windows.setdefault(toplevel, {"title": None, "app_id": None, "parent": None})
        if request == "set_parent":
            parent = re.fullmatch(r"xdg_toplevel@(\d+)", argument)
            entry["parent"] = parent.group(1) if parent else None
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


@pytest.fixture(params=list(COMPOSITORS), ids=lambda name: f"wayland-{name}")
def compositor(request, processes, scratch, monkeypatch):
    started = Compositor(processes, scratch, request.param)
    try:
        started.start()
        # The test reads the program over the accessibility bus of the
        # compositor's session; its own session bus may not be that one.
        if started.user:
            monkeypatch.setenv("AT_SPI_BUS_ADDRESS", started.accessibility_bus())
        yield started
    finally:
        started.stop()


@pytest.fixture
def monitor(processes, scratch, compositor):
    """What the task bar hears, from before the program starts on."""
    with taskbar.Monitor(compositor.env) as listening:
        yield listening


# Overrides the X desktop's program: this one is on the compositor, with
# Qt's Wayland platform and its accessibility on.
@pytest.fixture
def program(processes, scratch, compositor, monitor, program_path):
    env = {"QT_QPA_PLATFORM": "wayland", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    # Qt's Wayland platform starts EGL, whose driver keeps a little memory
    # to the end and is unloaded before the leak check runs: only a stack
    # walked in full reaches a library that is still there to name it
    # (see tests/sanitizers/lsan.supp).
    if "ASAN_OPTIONS" in os.environ:
        env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0"
    with Program(processes, compositor, program_path, os.path.join(scratch, "program.log"), env,
                 wrapper=compositor.wrapper) as started:
        yield started


def test_the_program_runs_on_wayland_itself(compositor, program, monitor):
    entry = taskbar.app_uri_of(program.path)
    # As in the accessibility scenario, AT-SPI is asked for the program only
    # once its window is there: asked earlier, while the program was still
    # starting, it now and then never listed the program at all.
    wait_for("the main window at the compositor",
             lambda: any(w["title"] == "MainForm" for w in toplevels(compositor).values()) or not program.running() or None,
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
    windows = toplevels(compositor)
    by_title = {w["title"]: (key, w) for key, w in windows.items()}
    assert {"MainForm", "WaitForm"} <= set(by_title), f"{compositor.name} knows the windows {sorted(by_title)}"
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

    # Nothing here can press a window's close box: Wayland lets no client
    # press or close another's window. What a Wayland session does send its
    # programs is SIGTERM, when it ends; the program takes it as the close
    # of its main window.
    program.send_signal(signal.SIGTERM)
    assert program.exit_status() == 0, "the program did not exit with 0"
    assert program.output() == "", f"the program printed:\n{program.output()}"
