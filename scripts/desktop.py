#!/usr/bin/env python3
"""A virtual desktop of its own, and the installed program on it.

A desktop here is an X server (Xvfb, on a display number that it picks
itself) with a window manager (openbox unless told another), on the session
bus of whoever starts it, or on none (bare). The program on it is driven
from outside as a user drives it (xdotool, wmctrl), and its controls are
found where its form resources put them, as the layer's own reader reads
them (the formlayout tool of the build).

The end-to-end tests stand on it through their fixtures, the scripts that
show the program (scripts/run, scripts/screenshots.py) import it, and the
other tests that start the program on a display use it as a command:

    desktop.py run [--window-manager WM] [--bare] [--screen WxHxD] -- COMMAND ...
        runs the command on a desktop of its own and fails as it fails;
    desktop.py serve [--window-manager WM] [--bare] [--screen WxHxD]
        prints the desktop's variables, one NAME=value a line and then an
        empty line, and keeps the desktop until its standard input ends;
        the line "kill-server" there kills the X server first, answered by
        the line "server gone";
    desktop.py find TITLE [--wait SECONDS]
        on the display in DISPLAY, prints the ids of the mapped windows
        with exactly this title, one a line; waits for one at most as long
        as told; status 1 when there is none;
    desktop.py window-managers
        names the window managers a desktop can have, the default first.

Nothing here waits a fixed time: every wait polls for what it waits for,
with a bound generous enough for a sanitizer build on a busy machine.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Bounds for things that take a moment on a quiet machine. They only cap a
# wait; a passing test takes as long as the program does.
STARTUP_TIMEOUT = 60
PROMPT_TIMEOUT = 15


# The window managers a desktop can have, each started as on a desktop of
# its own, on the session bus of the desktop. The frames they draw differ,
# and so does what they do with a window's requested place. "{ready}" stands
# for a command that the window manager runs once it has started, where it
# offers one: the desktop is up only after that. The first is the one a
# desktop has unless told another.
WINDOW_MANAGERS = {
    # What reaches openbox while it starts up waits in a queue of its own
    # until something more arrives: a window mapped in that moment stays
    # unmanaged and unseen. A desktop session starts its programs after the
    # window manager has started, and so does the desktop here.
    "openbox": ["openbox", "--sm-disable", "--startup", "{ready}"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--replace"],
    "mutter": ["mutter", "--x11", "--replace"],
    # With Debian's Breeze decoration, the frame that KDE users see.
    "kwin": ["kwin_x11", "--replace"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
}
DEFAULT_WINDOW_MANAGER = next(iter(WINDOW_MANAGERS))

# Services on the session bus that a window manager calls as it starts, and
# waits on for their answers: kwin registers its key bindings with
# kglobalaccel, which the bus starts on demand. On a busy machine that
# service can come up seconds after kwin has announced itself on the
# display, or not at all. The desktop is up only once they are there.
WINDOW_MANAGER_SERVICES = {
    "kwin": ("org.kde.kglobalaccel",),
}

# Settings files that a window manager finds under the home folder, where
# its defaults do not fit a test's desktop. fluxbox sets a wallpaper, and
# where that fails (no setter installed, or one too slow on a busy machine)
# it says so in a message window that takes the keyboard focus from
# whatever had it, at any moment after it starts.
WINDOW_MANAGER_SETTINGS = {
    "fluxbox": {".fluxbox/overlay": "background: unset\n"},
}

# What a desktop gives the programs on it, for those started from outside.
DESKTOP_VARIABLES = ("DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")


def wait_for(what, probe, timeout=PROMPT_TIMEOUT, interval=0.1):
    """Calls probe until it returns something true, and returns that; after
    timeout seconds, fails saying what was waited for."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what}: not within {timeout} s")
        time.sleep(interval)


def holds_for(what, probe, duration, interval=0.2):
    """Fails, saying what went wrong, unless probe keeps returning something
    true for duration seconds."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        assert probe(), what
        time.sleep(interval)


def true_within(probe, duration=1.0):
    """Whether probe returns something true within duration seconds."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if probe():
            return True
        time.sleep(0.05)
    return bool(probe())


def completed_command(env, *args):
    """A command run to its end, with its output and status."""
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)


def command_failure(result):
    """The error that a failed command raises."""
    return RuntimeError(f"{' '.join(result.args)} failed: {result.stderr.strip()}")


def command_asked_again(env, args, changed_under_it):
    """A command that reads the window tree, run again while its error
    output says that the tree changed under it (changed_under_it): windows
    come and go on a desktop between any two of its requests. Still changing
    after ten tries is a failure."""
    for _ in range(10):
        result = completed_command(env, *args)
        if changed_under_it not in result.stderr:
            return result
    raise command_failure(result)


def run_command(env, *args, check=True):
    """A command's standard output; with check, a failure raises."""
    result = completed_command(env, *args)
    if check and result.returncode != 0:
        raise command_failure(result)
    return result.stdout


def share_with_bus_services(env, *names):
    """As a desktop session does, gives the services that the session bus
    starts on demand (kwin's key bindings, the accessibility bus) these of
    the session's variables. The accessibility bus puts its socket in the
    runtime folder, named after the X display: without the session's own
    folder, every session on the machine shares the caller's, and sessions
    with no X display (Wayland) share one socket there."""
    if "DBUS_SESSION_BUS_ADDRESS" in env:
        run_command(env, "dbus-update-activation-environment", *(f"{name}={env[name]}" for name in names),
                    check=False)


def windows_titled(env, title):
    """The ids of the mapped windows with exactly this title, in any
    language, on the display of env. xdotool walks the whole window tree,
    and a window destroyed during the walk (a frame the window manager
    takes down as a window hides) ends it with an X error and no ids, as if
    none matched: then the tree is walked again."""
    if title.isascii():
        result = command_asked_again(env, ("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"),
                                     "X Error of failed request")
        return result.stdout.split()
    # xdotool's pattern matches no title that is not ASCII, in any locale:
    # such a title (a translated one) is read from each named window
    # instead, one gone meanwhile skipped.
    result = command_asked_again(env, ("xdotool", "search", "--onlyvisible", "--name", "."),
                                 "X Error of failed request")
    return [wid for wid in result.stdout.split()
            if completed_command(env, "xdotool", "getwindowname", wid).stdout.rstrip("\n") == title]


def session_environment(scratch, without):
    """The caller's environment without the variables named, and with a
    runtime folder, settings and a cache in scratch: what a session of its
    own gives its programs, so that nothing of the caller's desktop reaches
    them."""
    env = {name: value for name, value in os.environ.items() if name not in without}
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_CACHE_HOME=os.path.join(scratch, "cache"))
    return env


class Processes:
    """Processes started for a desktop, each in a session of its own, so
    that whatever they start in turn can be found and ended by id too."""

    def __init__(self):
        self._started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self._started.append(process)
        return process

    def stop(self, process, timeout=20):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def leftovers(self):
        """Live processes in the sessions of those started here."""
        sessions = {process.pid for process in self._started}
        found = []
        for pid in process_ids():
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # After the name: state, ppid, pgrp, session.
            if fields[0] != "Z" and int(fields[3]) in sessions:
                found.append(pid)
        return found

    def end_leftovers(self):
        """Kills what is still running in those sessions a moment after
        everything was stopped, and returns their ids: a process that
        outlives its desktop is a fault."""
        true_within(lambda: not self.leftovers(), 5)
        left = self.leftovers()
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        return left


class Window:
    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = wid

    def info(self):
        """What xwininfo says of the window. It also measures the window
        manager's frame around it, in requests of its own, and the window
        manager may destroy that frame in between, as it does when it lets a
        hidden window go: then xwininfo fails on the frame, not on the
        window, and is asked again."""
        result = command_asked_again(self.desktop.env, ("xwininfo", "-id", self.id), "Can't get frame geometry")
        if result.returncode != 0:
            raise command_failure(result)
        return result.stdout

    def viewable(self):
        """Whether the window and everything it is inside are mapped."""
        return "IsViewable" in self.info()

    def geometry(self):
        """The window's inside on the screen: x, y, width, height."""
        info = self.info()
        value = {key: int(number) for key, number in
                 re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", info, re.M)}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"])

    def extents(self):
        """The frame's sides as the window manager announces them: left,
        right, top, bottom."""
        extents = self.desktop.run("xprop", "-id", self.id, "_NET_FRAME_EXTENTS")
        numbers = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[-1])]
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def frame(self):
        """The window's outer rectangle, frame included."""
        x, y, width, height = self.geometry()
        left, right, top, bottom = self.extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def click(self, x, y):
        """A left click at x, y inside the window."""
        self.desktop.run("xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1")

    def focus(self):
        self.desktop.run("xdotool", "windowactivate", self.id, check=False)
        self.wait_for_focus()

    def wait_for_focus(self):
        """Waits for the window to have the keyboard focus, as a user sees
        it before typing on."""
        wait_for(f"the keyboard focus on window {self.id}", lambda: self.desktop.focused_window() == self.id)

    def close(self):
        """What the close box in the window's frame does: a request through
        the window manager."""
        self.desktop.run("wmctrl", "-i", "-c", self.id)

    def property(self, name):
        return self.desktop.run("xprop", "-id", self.id, name)


class FormLayout:
    """Where a form resource puts the form and each of its controls, as the
    layer's reader reads it (the formlayout tool)."""

    def __init__(self, reader, path):
        result = subprocess.run([reader, path], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise RuntimeError(f"{reader} cannot read {path}: {result.stderr.strip()}")
        self._objects = {}
        for line in result.stdout.splitlines():
            name, *properties = line.split()
            self._objects[name] = {key: int(value) for key, value in (p.split("=", 1) for p in properties)}

    def integer(self, component, name):
        assert component in self._objects, f"no component {component} in the form resource"
        properties = self._objects[component]
        assert name in properties, f"{component} has no {name} in the form resource"
        return properties[name]

    def bounds(self, component):
        """The component's left, top, width and height."""
        return tuple(self.integer(component, name) for name in ("Left", "Top", "Width", "Height"))

    def centre(self, component):
        left, top, width, height = self.bounds(component)
        return (left + width // 2, top + height // 2)


def read_forms(reader, folder):
    """The program's two forms, from the folder of its form resources."""
    return {name: FormLayout(reader, os.path.join(folder, name + ".form")) for name in ("TMAINFORM", "TWAITFORM")}


class Desktop:
    """An X server with a window manager."""

    def __init__(self, processes, scratch, screen="1024x768x24", window_manager=DEFAULT_WINDOW_MANAGER, bare=False):
        """bare: no session bus at all, as on an X display over ssh or in a
        container; otherwise the desktop has the bus of its caller, if any."""
        self.processes = processes
        self.scratch = scratch
        self.screen_size = screen
        self.window_manager = window_manager
        without = ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER")
        if bare:
            without += ("DBUS_SESSION_BUS_ADDRESS",)
        self.env = session_environment(scratch, without)
        # Some window managers keep their settings under the home folder
        # (fluxbox, icewm); theirs is the desktop's own.
        self.wm_env = dict(self.env, HOME=os.path.join(scratch, "home"))
        os.makedirs(self.wm_env["HOME"])
        for name, text in WINDOW_MANAGER_SETTINGS.get(window_manager, {}).items():
            path = os.path.join(self.wm_env["HOME"], name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as settings:
                settings.write(text)
        self._server = None
        self._window_manager = None

    # The logs in scratch that tell what went wrong with the desktop itself.
    LOGS = ("xvfb.log", "wm.log")

    def start(self, attempts=3):
        # On a machine shared with other tests, a new X server can lose its
        # display before the window manager reaches it; a fresh one is
        # tried then.
        for attempt in range(1, attempts + 1):
            if self._try_start():
                return
            self.stop()
            print(f"the desktop did not come up (attempt {attempt} of {attempts})", file=sys.stderr)
        raise RuntimeError("no desktop could be started (see xvfb.log and wm.log)")

    def _try_start(self):
        self._number = None
        read_end, write_end = os.pipe()
        with open(os.path.join(self.scratch, "xvfb.log"), "a") as log:
            self._server = self.processes.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen_size, "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()  # written once the server takes connections
        if not number.isdigit():
            return False
        self._number = number
        self.env["DISPLAY"] = ":" + number
        share_with_bus_services(self.env, "DISPLAY")
        self.wm_env["DISPLAY"] = self.env["DISPLAY"]
        started = os.path.join(self.scratch, "wm-started")
        if os.path.exists(started):
            os.remove(started)
        command = WINDOW_MANAGERS[self.window_manager]
        announces = "{ready}" in command
        command = [part.replace("{ready}", "touch " + shlex.quote(started)) for part in command]
        with open(os.path.join(self.scratch, "wm.log"), "a") as log:
            self._window_manager = self.processes.start(command, env=self.wm_env,
                                                        stdout=log, stderr=log)

        def ready():
            if self._window_manager.poll() is not None or self._server.poll() is not None:
                return "gone"
            if not all(self.has_service(name) for name in self._awaited_services()):
                return False
            if announces:
                return os.path.exists(started)
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        try:
            return wait_for("the window manager", ready, STARTUP_TIMEOUT) is True
        except TimeoutError:
            return False

    def _awaited_services(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            return ()
        return WINDOW_MANAGER_SERVICES.get(self.window_manager, ())

    def has_service(self, name):
        """Whether a program owns this name on the desktop's session bus."""
        reply = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name,
                         check=False)
        return "boolean true" in reply

    def describe(self):
        """Every window on the display, with its place and state and the
        properties of the top-level ones that the window manager acts on."""
        lines = ["windows:", self.run("xwininfo", "-root", "-tree", check=False)]
        for line in lines[1].splitlines():
            if '"MainForm"' in line or '"WaitForm"' in line:
                window = line.split()[0]
                lines.append(f"{line.strip()}:")
                lines.append(self.run("xwininfo", "-id", window, "-stats", check=False))
                lines.append(self.run("xprop", "-id", window, check=False))
        return "\n".join(lines)

    def window_manager_pid(self):
        """The process that the window manager was started as, while it
        runs, else None."""
        process = self._window_manager
        return process.pid if process and process.poll() is None else None

    def stop(self):
        for process in (self._window_manager, self._server):
            if process:
                self.processes.stop(process)

    def kill_server(self):
        """The X server goes away at once, as when it crashes. What it leaves
        behind would keep the next server off its display number."""
        self._server.kill()
        self._server.wait()
        for path in (f"/tmp/.X11-unix/X{self._number}", f"/tmp/.X{self._number}-lock"):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass

    def run(self, *args, check=True):
        return run_command(self.env, *args, check=check)

    def windows(self, title):
        """The ids of the mapped windows with this title."""
        return windows_titled(self.env, title)

    def window(self, title, timeout=PROMPT_TIMEOUT, alive=lambda: True):
        """Waits for a mapped window with this title while alive holds."""
        def found():
            assert alive(), f"the program ended while waiting for a window '{title}'"
            return self.windows(title)
        return Window(self, wait_for(f"a window '{title}' on screen", found, timeout)[0])

    def focused_window(self):
        return self.run("xdotool", "getwindowfocus", check=False).strip()

    def key(self, *keys):
        """Keys pressed on whatever has the keyboard focus."""
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def screenshot(self, path, rectangle=None):
        """The screen, or the part of it in rectangle (x, y, width, height)."""
        crop = ["-crop", "{2}x{3}+{0}+{1}".format(*rectangle), "+repage"] if rectangle else []
        # Without the time stamps, the same screen gives the same file.
        self.run("import", "-window", "root", *crop, "-define", "png:exclude-chunks=date,time", path)


class Program:
    """The installed program, started on a desktop."""

    def __init__(self, processes, desktop, path, log_path, env=None, arguments=(), wrapper=()):
        """wrapper: a command that the program is started under (as
        dbus-run-session --)."""
        self.processes = processes
        self.desktop = desktop
        self.path = path
        self.log_path = log_path
        self.env = env or {}
        self.command = [*wrapper, path, *arguments]
        self._process = None

    def start(self):
        """Starts the program, its output into its log, or where the
        caller's goes without one."""
        env = dict(self.desktop.env, **self.env)
        if self.log_path is None:
            self._process = self.processes.start(self.command, env=env, stdin=subprocess.DEVNULL)
            return self
        with open(self.log_path, "w") as log:
            self._process = self.processes.start(self.command, env=env, stdout=log, stderr=log,
                                                 stdin=subprocess.DEVNULL)
        return self

    def running(self):
        return self._process.poll() is None

    def pid(self):
        """The program's process id while it runs, else None."""
        return self._process.pid if self._process and self.running() else None

    def exit_status(self, timeout=PROMPT_TIMEOUT):
        try:
            return self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program is still running after {timeout} s") from None

    def send_signal(self, number):
        self._process.send_signal(number)

    def stop(self):
        if self._process:
            self.processes.stop(self._process)

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


class Session:
    """The program's windows and controls on a desktop, as a user finds and
    clicks them."""

    def __init__(self, desktop, program, forms, scale=1):
        """scale: the density the program runs at, which its controls'
        places in the form resources are multiplied by."""
        self.desktop = desktop
        self.program = program
        self.forms = forms
        self.scale = scale

    def main_window(self):
        return self.desktop.window("MainForm", STARTUP_TIMEOUT, self.program.running)

    def dialog(self, timeout=PROMPT_TIMEOUT):
        return self.desktop.window("WaitForm", timeout, self.program.running)

    def dialog_shown(self):
        return bool(self.desktop.windows("WaitForm"))

    def click_control(self, window, form, component):
        x, y = self.forms[form].centre(component)
        window.click(self.scale * x, self.scale * y)

    def click_start(self, main):
        self.click_control(main, "TMAINFORM", "Button1")

    def click_cancel(self, dialog):
        self.click_control(dialog, "TWAITFORM", "Button1")

    def cancel(self, dialog):
        """Clicks Cancel and waits for the dialog to go."""
        self.click_cancel(dialog)
        wait_for("the dialog hiding on Cancel", lambda: not self.dialog_shown())

    def cancel_and_close(self, dialog, main, timeout=PROMPT_TIMEOUT):
        """Ends as a user ends a session with the program: Cancel, then the
        main window's close box. Fails unless the program exits with 0."""
        self.cancel(dialog)
        assert self.close_main_window(main, timeout) == 0, "the program did not exit with 0"

    def start_when_usable(self, main, timeout=60):
        """Clicks Start until the dialog opens: clicks on the main window do
        nothing while it is disabled, so this also waits for the end of a
        run."""
        def started():
            self.click_start(main)
            return true_within(self.dialog_shown)
        wait_for("the main window taking Start", started, timeout, interval=0)
        return self.dialog()

    def close_main_window(self, main, timeout=PROMPT_TIMEOUT):
        """Closes the main window from its frame and returns the exit status."""
        main.close()
        return self.program.exit_status(timeout)


def stacks(what, pid):
    """Where each thread of a process that is still running stands: a wait
    in vain shows whether the program or the window manager was stuck, and
    where. Empty without a process or without gdb."""
    if not pid or not shutil.which("gdb"):
        return ""
    try:
        result = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=120)
        return f"{what}, pid {pid}, its threads:\n{result.stdout}"
    except (OSError, subprocess.TimeoutExpired) as error:
        return f"no stacks of the {what}: {error}"


def process_ids():
    """Every process's id, as /proc lists them."""
    return (int(entry) for entry in os.listdir("/proc") if entry.isdigit())


def started_by_bus(address, named):
    """The processes whose name starts with named that a session bus at
    address started on demand, by pid. The bus lets them go as they start,
    so they are known by the bus address they were given, not by a parent."""
    found = []
    for pid in process_ids():
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if not comm.read().startswith(named):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:  # gone meanwhile, or not ours to read
            continue
        if ("DBUS_SESSION_BUS_ADDRESS=" + address).encode() in variables:
            found.append(pid)
    return found


def keep_failure(artifacts, name, scratch, logs):
    """Copies the logs of scratch named in logs into artifacts, each under
    name, for a desktop or a test that failed."""
    os.makedirs(artifacts, exist_ok=True)
    for log in logs:
        path = os.path.join(scratch, log)
        if os.path.exists(path):
            shutil.copy(path, os.path.join(artifacts, f"{name}.{log}"))


def _serve(desktop):
    for variable in DESKTOP_VARIABLES:
        print(f"{variable}={desktop.env[variable]}")
    print(flush=True)
    for line in sys.stdin:
        if line.strip() == "kill-server":
            desktop.kill_server()
            print("server gone", flush=True)
    return 0


def _run(desktop, processes, command):
    status = processes.start(command, env=desktop.env).wait()
    if status != 0:
        print(f"{command[0]} ended with status {status}", file=sys.stderr)
    return status


def _desktop_command(args):
    """run and serve: a desktop for a command, or for whoever reads its
    variables. A failure leaves a picture of the screen and the desktop's
    logs in the artifacts folder; so does a process left behind on it."""
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix=f"waitform-desktop-{args.name}-")
    desktop = Desktop(processes, scratch, args.screen, args.window_manager, args.bare)
    status = 1
    try:
        desktop.start()
        status = _run(desktop, processes, args.command) if args.mode == "run" else _serve(desktop)
        if status != 0:
            os.makedirs(args.artifacts, exist_ok=True)
            shot = os.path.join(args.artifacts, args.name + ".png")
            try:
                desktop.screenshot(shot)
                print(f"screenshot: {shot}", file=sys.stderr)
            except RuntimeError as error:
                print(f"no screenshot: {error}", file=sys.stderr)
    finally:
        desktop.stop()
        left = processes.end_leftovers()
        if left:
            print(f"left behind, now ended: {left}", file=sys.stderr)
            status = status or 1
        if status != 0:
            keep_failure(args.artifacts, args.name, scratch, Desktop.LOGS)
        shutil.rmtree(scratch, ignore_errors=True)
    return status


def _find(args):
    try:
        found = wait_for(f"a window '{args.title}'", lambda: windows_titled(os.environ, args.title), args.wait)
    except TimeoutError:
        return 1
    print("\n".join(found))
    return 0


def main(arguments):
    parser = argparse.ArgumentParser(prog="desktop.py", description=__doc__.split("\n\n")[0])
    modes = parser.add_subparsers(dest="mode", required=True)
    for mode in ("run", "serve"):
        sub = modes.add_parser(mode)
        sub.add_argument("--window-manager", choices=sorted(WINDOW_MANAGERS), default=DEFAULT_WINDOW_MANAGER)
        sub.add_argument("--bare", action="store_true", help="no session bus at all")
        sub.add_argument("--screen", default="1024x768x24", help="the screen's width, height and depth")
        sub.add_argument("--name", default="desktop", help="what a failure leaves is named after it")
        sub.add_argument("--artifacts", default=tempfile.gettempdir(), help="where a failure leaves the logs")
    find = modes.add_parser("find")
    find.add_argument("title")
    find.add_argument("--wait", type=float, default=0, help="seconds to wait for one at most")
    modes.add_parser("window-managers")
    # What follows "--" is run's command, options and all.
    split = arguments.index("--") if "--" in arguments else len(arguments)
    args = parser.parse_args(arguments[:split])
    args.command = arguments[split + 1:]
    if (args.mode == "run") != bool(args.command):
        parser.error("run takes a command after --, the others none")
    if args.mode == "find":
        return _find(args)
    if args.mode == "window-managers":
        print("\n".join(WINDOW_MANAGERS))
        return 0
    # Ended from outside (a time limit, a session's end), the desktop still
    # goes, and what ran on it.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    return _desktop_command(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
