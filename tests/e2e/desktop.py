"""A virtual desktop of a test's own, and the installed program on it.

Each end-to-end test starts an X server (Xvfb, on a display number that it
picks itself), a window manager (openbox unless told another) and the
program, drives the program from outside as a user would (xdotool, wmctrl),
and stops them all again. A failing test leaves a picture of the screen and the program's
output in the artifacts folder.

The other tests that start the program on a display stand on the same
desktop, through "desktop.py run ... -- COMMAND" or "desktop.py serve"
(fixture_main); with --bare it has no session bus at all.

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
import traceback

# Bounds for things that take a moment on a quiet machine. They only cap a
# wait; a passing test takes as long as the program does.
STARTUP_TIMEOUT = 60
PROMPT_TIMEOUT = 15


# The window managers a desktop can have, each started as on a desktop of
# its own, on the session bus of the test. The frames they draw differ, and
# so does what they do with a window's requested place. "{ready}" stands for
# a command that the window manager runs once it has started, where it offers
# one: the desktop is up only after that.
WINDOW_MANAGERS = {
    # What reaches openbox while it starts up waits in a queue of its own
    # until something more arrives: a window mapped in that moment stays
    # unmanaged and unseen. A desktop session starts its programs after the
    # window manager has started, and so does the test.
    "openbox": ["openbox", "--sm-disable", "--startup", "{ready}"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--replace"],
    "mutter": ["mutter", "--x11", "--replace"],
    # With Debian's Breeze decoration, the frame that KDE users see.
    "kwin": ["kwin_x11", "--replace"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
}

# Settings files that a window manager finds under the home folder, where
# its defaults do not fit a test's desktop. fluxbox sets a wallpaper, and
# where that fails (no setter installed, or one too slow on a busy machine)
# it says so in a message window that takes the keyboard focus from
# whatever had it, at any moment after it starts.
WINDOW_MANAGER_SETTINGS = {
    "fluxbox": {".fluxbox/overlay": "background: unset\n"},
}


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(what, probe, timeout=PROMPT_TIMEOUT, interval=0.1):
    """Calls probe until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {timeout} s")
        time.sleep(interval)


def stays(what, probe, duration, interval=0.2):
    """Checks that probe keeps returning something true for duration."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        check(probe(), what)
        time.sleep(interval)


class Processes:
    """Processes started by a test, each in a session of its own, so that
    whatever they start in turn can be found and ended by id too."""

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
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # After the name: state, ppid, pgrp, session.
            if fields[0] != "Z" and int(fields[3]) in sessions:
                found.append(int(entry))
        return found


class Window:
    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = wid

    def geometry(self):
        """The window's inside on the screen: x, y, width, height."""
        info = self.desktop.run("xwininfo", "-id", self.id)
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

    def click_control(self, form, component):
        self.click(*form.centre(component))

    def focus(self):
        self.desktop.run("xdotool", "windowactivate", self.id, check=False)
        self.wait_for_focus()

    def wait_for_focus(self):
        """Waits for the window to have the keyboard focus, as a user sees
        it before typing on."""
        poll(f"the keyboard focus on window {self.id}", lambda: self.desktop.focused_window() == self.id)

    def close(self):
        """What the close box in the window's frame does: a request through
        the window manager."""
        self.desktop.run("wmctrl", "-i", "-c", self.id)

    def property(self, name):
        return self.desktop.run("xprop", "-id", self.id, name)


class FormLayout:
    """The positions of a form's controls, read from its form resource."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as resource:
            self._text = resource.read()

    def bounds(self, component):
        """The component's left, top, width and height."""
        match = re.search(r"^\s*T\w+\s+" + re.escape(component) + r"\s*\{(.*?)\}", self._text, re.M | re.S)
        check(match, f"no component {component} in the form resource")
        bounds = dict(re.findall(r"^\s*(Left|Top|Width|Height):\s*(-?\d+)", match.group(1), re.M))
        return tuple(int(bounds[name]) for name in ("Left", "Top", "Width", "Height"))

    def centre(self, component):
        left, top, width, height = self.bounds(component)
        return (left + width // 2, top + height // 2)


class Desktop:
    """An X server with a window manager, for one test."""

    def __init__(self, processes, scratch, screen="1024x768x24", window_manager="openbox", bare=False):
        """bare: no session bus at all, as on an X display over ssh or in a
        container; otherwise the desktop has the bus of the test, if any."""
        self.processes = processes
        self.scratch = scratch
        self.screen_size = screen
        self.window_manager = window_manager
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        if bare:
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                        XDG_CACHE_HOME=os.path.join(scratch, "cache"))
        # Some window managers keep their settings under the home folder
        # (fluxbox, icewm); theirs is the test's own.
        self.wm_env = dict(self.env, HOME=os.path.join(scratch, "home"))
        os.makedirs(self.wm_env["HOME"])
        for name, text in WINDOW_MANAGER_SETTINGS.get(window_manager, {}).items():
            path = os.path.join(self.wm_env["HOME"], name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as settings:
                settings.write(text)
        self._server = None
        self._window_manager = None

    def start(self, attempts=3):
        # On a machine shared with other tests, a new X server can lose its
        # display before the window manager reaches it; a fresh one is
        # tried then.
        for attempt in range(1, attempts + 1):
            if self._try_start():
                return
            self.stop()
            print(f"the desktop did not come up (attempt {attempt} of {attempts})", file=sys.stderr)
        raise Failure("no desktop could be started (see xvfb.log and wm.log)")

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
        # As a desktop session does: services that the bus starts on demand
        # (kwin's key bindings, the accessibility bus) reach the display too.
        if "DBUS_SESSION_BUS_ADDRESS" in self.env:
            self.run("dbus-update-activation-environment", "DISPLAY=" + self.env["DISPLAY"], check=False)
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
            if announces:
                return os.path.exists(started)
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        try:
            return poll("the window manager", ready, STARTUP_TIMEOUT) is True
        except Failure:
            return False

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
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def windows(self, title):
        """The ids of the mapped windows with this title."""
        found = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$", check=False)
        return found.split()

    def window(self, title, timeout=PROMPT_TIMEOUT, alive=lambda: True):
        """Waits for a mapped window with this title while alive holds."""
        def found():
            check(alive(), f"the program ended while waiting for a window '{title}'")
            return self.windows(title)
        return Window(self, poll(f"a window '{title}' on screen", found, timeout)[0])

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

    def __init__(self, processes, desktop, path, log_path, env=None):
        self.processes = processes
        self.desktop = desktop
        self.path = path
        self.log_path = log_path
        self.env = env or {}
        self._process = None

    def start(self):
        with open(self.log_path, "w") as log:
            self._process = self.processes.start([self.path], env=dict(self.desktop.env, **self.env),
                                                 stdout=log, stderr=log, stdin=subprocess.DEVNULL)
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
            raise Failure(f"the program is still running after {timeout} s") from None

    def stop(self):
        if self._process:
            self.processes.stop(self._process)

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


class Session:
    """What a scenario gets: the desktop, the program on it and the form
    layouts, all set up and torn down around it."""

    def __init__(self, desktop, program, forms, pictures=None):
        self.desktop = desktop
        self.program = program
        self.forms = forms
        self.pictures = pictures  # where a test keeps the pictures it shows, passing or not

    def main_window(self):
        return self.desktop.window("MainForm", STARTUP_TIMEOUT, self.program.running)

    def dialog(self, timeout=PROMPT_TIMEOUT):
        return self.desktop.window("WaitForm", timeout, self.program.running)

    def dialog_shown(self):
        return bool(self.desktop.windows("WaitForm"))

    def click_start(self, main):
        main.click_control(self.forms["TMAINFORM"], "Button1")

    def click_cancel(self, dialog):
        dialog.click_control(self.forms["TWAITFORM"], "Button1")

    def start_when_usable(self, main, timeout=60):
        """Clicks Start until the dialog opens: clicks on the main window do
        nothing while it is disabled, so this also waits for the end of a
        run."""
        def started():
            self.click_start(main)
            return poll_briefly(self.dialog_shown)
        poll("the main window taking Start", started, timeout, interval=0)
        return self.dialog()

    def close_main_window(self, main, timeout=PROMPT_TIMEOUT):
        """Closes the main window from its frame and returns the exit status."""
        main.close()
        return self.program.exit_status(timeout)


def poll_briefly(probe, duration=1.0):
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if probe():
            return True
        time.sleep(0.05)
    return probe()


def print_stacks(what, pid):
    """Where each thread of a process that is still running stands: a test
    that waited in vain shows whether the program or the window manager was
    stuck, and where."""
    if not pid or not shutil.which("gdb"):
        return
    try:
        result = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=120)
        print(f"{what}, pid {pid}, its threads:\n{result.stdout}")
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"no stacks of the {what}: {error}")


def run_and_tear_down(name, scratch, artifacts, processes, body, stop, logs, screenshot=None, program=None,
                      running=lambda: (), describe=None):
    """Runs body, then stop, and returns the test's exit status. A test fails
    when body raises or leaves a process behind in the sessions of those
    that processes started; a failing one leaves its traceback, the stacks
    of the processes that running names (what, pid), what describe tells of
    the desktop, a picture of the screen if screenshot takes one, and the
    logs of scratch named in logs in artifacts, each under the test's name.
    The scratch folder goes either way."""
    failed = False
    try:
        body()
    except Exception:
        failed = True
        traceback.print_exc()
        for what, pid in running():
            print_stacks(what, pid)
        if describe:
            try:
                print(describe())
            except Exception as error:
                print(f"no description of the desktop: {error}")
        if screenshot:
            os.makedirs(artifacts, exist_ok=True)
            shot = os.path.join(artifacts, name + ".png")
            try:
                screenshot(shot)
                print(f"screenshot: {shot}")
            except Exception as error:
                print(f"no screenshot: {error}")
    finally:
        stop()
        poll_briefly(lambda: not processes.leftovers(), 5)
        left = processes.leftovers()
        if left:
            failed = True
            print(f"left behind, now ended: {left}")
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        if failed:
            os.makedirs(artifacts, exist_ok=True)
            for log in logs:
                path = os.path.join(scratch, log)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(artifacts, f"{name}.{log}"))
            if program and os.path.exists(program.log_path):
                print(f"program output:\n{program.output()}")
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


def main(scenarios, program_env=None, screen="1024x768x24"):
    """Runs the scenario named on the command line in a session of its own;
    with --list, names the scenarios, one a line, for the build to add."""
    if sys.argv[1:] == ["--list"]:
        print("\n".join(scenarios))
        sys.exit(0)
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--window-manager", choices=sorted(WINDOW_MANAGERS), default="openbox")
    parser.add_argument("--program", required=True, help="the installed executable")
    parser.add_argument("--forms", required=True, help="the folder that holds the form resources")
    parser.add_argument("--artifacts", required=True, help="where a failure leaves its screenshot")
    args = parser.parse_args()

    processes = Processes()
    name = f"{args.window_manager}.{args.scenario}"  # of the scratch folder and what a failure leaves
    scratch = tempfile.mkdtemp(prefix=f"waitform-e2e-{name}-")
    desktop = Desktop(processes, scratch, screen, args.window_manager)
    program = Program(processes, desktop, args.program, os.path.join(scratch, "program.log"), program_env)
    forms = {name: FormLayout(os.path.join(args.forms, name + ".form")) for name in ("TMAINFORM", "TWAITFORM")}

    def body():
        desktop.start()
        program.start()
        pictures = os.path.join(os.path.dirname(os.path.abspath(args.artifacts)), "e2e-pictures")
        scenarios[args.scenario](Session(desktop, program, forms, pictures))

    def stop():
        program.stop()
        desktop.stop()
    def running():
        return (("program", program.pid()), ("window manager", desktop.window_manager_pid()))
    sys.exit(run_and_tear_down(name, scratch, args.artifacts, processes, body, stop,
                               ("program.log", "xvfb.log", "wm.log"), desktop.screenshot, program, running,
                               desktop.describe))


# What a desktop gives the programs on it, for a test that starts them
# itself.
DESKTOP_VARIABLES = ("DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")


def fixture_main(arguments):
    """The desktop alone, for tests that are not scenarios here:
    "run ... -- COMMAND" runs the command on it and fails as the command
    fails; "serve" prints the desktop's variables, one NAME=value a line
    and then an empty line, and keeps it until its standard input ends; the
    line "kill-server" there kills the X server first, answered by the line
    "server gone"."""
    parser = argparse.ArgumentParser(prog="desktop.py")
    parser.add_argument("mode", choices=("run", "serve"))
    parser.add_argument("--window-manager", choices=sorted(WINDOW_MANAGERS), default="openbox")
    parser.add_argument("--bare", action="store_true", help="no session bus at all")
    parser.add_argument("--name", default="desktop", help="of the test, for what a failure leaves")
    parser.add_argument("--artifacts", default=tempfile.gettempdir(), help="where a failure leaves the logs")
    # What follows "--" is the command, options and all.
    split = arguments.index("--") if "--" in arguments else len(arguments)
    args = parser.parse_args(arguments[:split])
    args.command = arguments[split + 1:]
    if (args.mode == "run") != bool(args.command):
        parser.error("run takes a command after --, serve none")

    processes = Processes()
    scratch = tempfile.mkdtemp(prefix=f"waitform-desktop-{args.name}-")
    desktop = Desktop(processes, scratch, window_manager=args.window_manager, bare=args.bare)

    def run():
        desktop.start()
        status = processes.start(args.command, env=desktop.env).wait()
        check(status == 0, f"{args.command[0]} ended with status {status}")

    def serve():
        desktop.start()
        for variable in DESKTOP_VARIABLES:
            print(f"{variable}={desktop.env[variable]}")
        print(flush=True)
        for line in sys.stdin:
            if line.strip() == "kill-server":
                desktop.kill_server()
                print("server gone", flush=True)
    sys.exit(run_and_tear_down(args.name, scratch, args.artifacts, processes, run if args.mode == "run" else serve,
                               desktop.stop, ("xvfb.log", "wm.log"), desktop.screenshot))


if __name__ == "__main__":
    if sys.argv[1:] == ["--window-managers"]:
        print("\n".join(WINDOW_MANAGERS))
    else:
        fixture_main(sys.argv[1:])
