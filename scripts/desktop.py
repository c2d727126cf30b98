#!/usr/bin/python3
"""A virtual desktop of its own, and the installed program on it.

A desktop here is an X server (Xvfb, on a display number that it picks
itself) with a window manager (openbox unless told another), on the session
bus of whoever starts it, or on none (bare). What is on it is asked of the X
server itself, over one connection that the desktop keeps (python3-xlib):
the window manager's list of client windows, their titles, places, frames
and states, and any other property. The program on it is driven from
outside as a user drives it, through the same connection: the pointer and
the keys through XTest, the window manager's actions (close, activate,
minimise) as the requests that a task bar sends it. Its controls are found
where its form resources put them, as the layer's own reader reads them
(the formlayout tool of the build).

The end-to-end tests stand on it through their fixtures, the scripts that
show the program (scripts/run, scripts/screenshots.py) and the benchmarks
import it or run on it, and the other tests that start the program on a
display use it as a command:

    desktop.py run [--window-manager WM] [--bare] [--screen WxHxD] -- COMMAND ...
        runs the command on a desktop of its own and fails as it fails;
    desktop.py serve [--window-manager WM] [--bare] [--screen WxHxD]
        prints the desktop's variables, one NAME=value a line and then an
        empty line, and keeps the desktop until its standard input ends;
        the line "kill-server" there kills the X server first, answered by
        the line "server gone";
    desktop.py find TITLE [--wait SECONDS]
        on the display in DISPLAY, prints the id of a mapped window with
        exactly this title; waits for one at most as long as told; status 1
        when there is none;
    desktop.py click TITLE FORM CONTROL --form-reader PATH --forms DIR [--wait SECONDS]
        on the display in DISPLAY, waits for a mapped window with exactly
        this title as find does and clicks the middle of the control where
        the form resource FORM (TMAINFORM, TWAITFORM) puts it;
    desktop.py window-managers
        names the window managers a desktop can have, the default first.

Nothing here waits a fixed time: every wait polls for what it waits for,
with a bound generous enough for a sanitizer build on a busy machine.
"""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, Xatom
from Xlib import display as xdisplay
from Xlib import error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

# Bounds for things that take a moment on a quiet machine. They only cap a
# wait; a passing test takes as long as the program does.
STARTUP_TIMEOUT = 60
PROMPT_TIMEOUT = 15
# A run is twenty steps with a pause of 500 ms after each; pacing only ever
# makes it longer. The lower bound leaves room for the time it takes to see
# the dialog appear, the upper one for a sanitizer build on a busy machine.
RUN_AT_LEAST = 7
RUN_AT_MOST = 90

# How long a finger rests on a button or a key, in milliseconds, as the
# server is told to wait before it lets the button or the key go, as a
# person's click does. A press let go in the same instant, with the pointer
# moved off the window straight after, never clicked the main window's Start.
HOLD_MS = 10

# How long a window's place must stay as it is to count as settled, as a
# user sees it before clicking in it.
SETTLED_AFTER = 0.5

# What a window that went away in the middle of a question to the X server
# answers: that window is gone, whatever else is still there.
WINDOW_GONE = (xerror.BadWindow, xerror.BadDrawable, xerror.BadMatch)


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
    # A tiling window manager, in Debian's default configuration.
    "i3": ["i3"],
}
DEFAULT_WINDOW_MANAGER = next(iter(WINDOW_MANAGERS))

# The window managers that tile: a main window fills the place their layout
# gives it, whatever place it asks for, and only a dialog floats where its
# program puts it.
TILING_WINDOW_MANAGERS = {"i3"}

# The key that closes the active window, as its close box does, where a
# window manager's own is not Alt+F4.
CLOSE_KEYS = {"i3": "alt+shift+q"}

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
    # Debian's own configuration, as a user has it: the first start without
    # a configuration of the user's own offers to write one, in a window
    # that takes the keyboard.
    "i3": {".i3/config": "include /etc/i3/config\n"},
}

# What a desktop gives the programs on it, for those started from outside.
DESKTOP_VARIABLES = ("DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")


def wait_for(what, probe, timeout=PROMPT_TIMEOUT, interval=0.1):
    """Calls probe every interval seconds until it returns something true,
    and returns that; fails saying what was waited for once it has not
    within timeout seconds, asked once more at the end."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what}: not within {timeout} s")
        time.sleep(interval)


def true_within(probe, duration=1.0, interval=0.05):
    """Whether probe returns something true within duration seconds."""
    try:
        return bool(wait_for("", probe, duration, interval))
    except TimeoutError:
        return False


def holds_for(what, probe, duration, interval=0.2):
    """Fails, saying what went wrong, unless probe keeps returning something
    true for duration seconds."""
    assert not true_within(lambda: not probe(), duration, interval), what


def completed_command(env, *args):
    """A command run to its end, with its output and status."""
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)


def command_failure(result):
    """The error that a failed command raises."""
    return RuntimeError(f"{' '.join(result.args)} failed: {result.stderr.strip()}")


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


def session_bus(env):
    """What a program needs to be on a session bus, where a desktop would
    have given one: without it the program runs on, but no assistive
    technology can reach it. The wrapper to start it under, and the
    variables to give it: none where env has a bus, the bus of the caller's
    runtime folder where there is one (the desktop's folder is its own, so
    it is reached by its address), else one of its own."""
    if env.get("DBUS_SESSION_BUS_ADDRESS"):
        return [], {}
    socket = os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/nonexistent"), "bus")
    if os.path.exists(socket):
        return [], {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + socket}
    return ["dbus-run-session", "--"], {}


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
    """A window on the desktop, asked of the X server over the desktop's
    connection. A question about a window that has gone raises one of
    WINDOW_GONE."""

    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = wid
        self._window = desktop.x.create_resource_object("window", wid)

    def property(self, name, kind=X.AnyPropertyType):
        """The property's value (a string, or a list of numbers), or None
        where the window has none."""
        return self._property(self.desktop.atom(name), kind)

    def properties(self):
        """Every property of the window, by name."""
        return {self.desktop.x.get_atom_name(atom): self._property(atom) for atom in self._window.list_properties()}

    def _property(self, atom, kind=X.AnyPropertyType):
        reply = self._window.get_full_property(atom, kind)
        if reply is None:
            return None
        value = reply.value
        if isinstance(value, bytes):
            return value.decode("utf-8", "replace")
        return value if isinstance(value, str) else list(value)

    def atom_names(self, name):
        """The names of the atoms in a property of atoms (the window's type,
        the actions it allows), or None where the window has none."""
        value = self.property(name, Xatom.ATOM)
        return None if value is None else [self.desktop.x.get_atom_name(atom) for atom in value]

    def title(self):
        """The title, as a task bar shows it: the name the window gives in
        UTF-8, else its plain name."""
        title = self.property("_NET_WM_NAME", self.desktop.atom("UTF8_STRING"))
        return title if title is not None else self.property("WM_NAME")

    def window_class(self):
        """The window's class, as WM_CLASS gives it: instance, then class."""
        return self._window.get_wm_class()

    def transient_for(self):
        """The window that this one belongs to, by id, or None."""
        parent = self._window.get_wm_transient_for()
        return parent.id if parent else None

    def pid(self):
        value = self.property("_NET_WM_PID", Xatom.CARDINAL)
        return value[0] if value else None

    def icon_sizes(self):
        """The sizes of the window's icons, width and height each: the
        property holds each icon as its width, its height and its pixels."""
        value, sizes = self.property("_NET_WM_ICON", Xatom.CARDINAL) or [], []
        while len(value) >= 2:
            width, height = value[0], value[1]
            sizes.append((width, height))
            value = value[2 + width * height:]
        return sizes

    def state(self):
        """What the window manager has made of the window: "Normal" on
        screen, "Iconic" minimised, "Withdrawn" once it has let it go."""
        value = self.property("WM_STATE")
        return {1: "Normal", 3: "Iconic"}.get(value[0], "Withdrawn") if value else "Withdrawn"

    def viewable(self):
        """Whether the window and everything it is inside are mapped."""
        return self._window.get_attributes().map_state == X.IsViewable

    def mapped(self):
        """Whether the window itself is mapped, whether or not what it is
        inside is."""
        return self._window.get_attributes().map_state != X.IsUnmapped

    def children(self):
        """The windows inside this one, by id, bottom first."""
        return [child.id for child in self._window.query_tree().children]

    def parent(self):
        """The window this one is inside, by id: the root window, or the
        window manager's frame."""
        return self._window.query_tree().parent.id

    def geometry(self):
        """The window's inside on the screen: x, y, width, height."""
        size = self._window.get_geometry()
        origin = self.desktop.root.translate_coords(self._window, 0, 0)
        return (origin.x, origin.y, size.width, size.height)

    def extents(self):
        """The frame's sides as the window manager announces them: left,
        right, top, bottom."""
        value = self.property("_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        return tuple(value) if value and len(value) == 4 else (0, 0, 0, 0)

    def frame(self):
        """The window's outer rectangle, frame included."""
        x, y, width, height = self.geometry()
        left, right, top, bottom = self.extents()
        return (x - left, y - top, width + left + right, height + top + bottom)

    def pixels(self, left, top, width, height):
        """The colours (r, g, b) of a rectangle of the window's inside as it
        is on the screen, row by row. The server gives each pixel of a
        24-bit screen as four bytes, blue first where its byte order is
        least significant first."""
        image = self._window.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        assert image.depth == 24, f"the window's depth is {image.depth}, not 24"
        order = "little" if self.desktop.x.display.info.image_byte_order == X.LSBFirst else "big"
        data = image.data
        values = [int.from_bytes(data[i:i + 4], order) for i in range(0, len(data), 4)]
        colours = [(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF) for value in values]
        row = len(colours) // height
        return [colours[i * row:i * row + width] for i in range(height)]

    def click(self, x, y):
        """A left click at x, y inside the window."""
        self.desktop.click(self, x, y)

    def focus(self):
        """Asks the window manager to activate the window, as a task bar
        does, and waits for it to have the keyboard focus."""
        self.desktop.ask_window_manager(self, "_NET_ACTIVE_WINDOW", 2, X.CurrentTime)
        self.wait_for_focus()

    def wait_for_focus(self):
        """Waits for the window to have the keyboard focus, as a user sees
        it before typing on."""
        wait_for(f"the keyboard focus on window {self.id}", lambda: self.desktop.focused_window() == self.id)

    def close(self):
        """What the close box in the window's frame does: a request through
        the window manager."""
        self.desktop.ask_window_manager(self, "_NET_CLOSE_WINDOW", X.CurrentTime, 2)

    def minimise(self):
        """Asks the window manager to minimise the window, as a program
        asks for its own windows (IconicState)."""
        self.desktop.ask_window_manager(self, "WM_CHANGE_STATE", 3)

    def move(self, x, y):
        """Asks for the window at x, y, as a user moves it through the
        window manager."""
        self._window.configure(x=x, y=y)
        self.desktop.x.sync()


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


# The program's forms, by the names of their form resources.
FORMS = ("TMAINFORM", "TWAITFORM")


def read_forms(reader, folder):
    """The program's two forms, from the folder of its form resources."""
    return {name: FormLayout(reader, os.path.join(folder, name + ".form")) for name in FORMS}


class Screen:
    """An X display as its windows' user sees it, over a connection of its
    own: the windows that the window manager manages, the keyboard focus,
    the pointer and the keys."""

    # The modifiers that key() takes before a "+", by the key that holds it.
    MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}

    def __init__(self, env):
        """env: the variables of the programs on the display, DISPLAY among
        them once connect() is called."""
        self.env = env
        self.x = None
        self.root = None

    def connect(self):
        self.x = xdisplay.Display(self.env["DISPLAY"])
        self.root = self.x.screen().root
        return self

    def disconnect(self):
        if self.x:
            self.x.close()
            self.x = self.root = None

    def run(self, *args, check=True):
        return run_command(self.env, *args, check=check)

    def atom(self, name):
        return self.x.intern_atom(name)

    def client_windows(self):
        """The ids of the windows that the window manager manages, as it
        lists them on the root window."""
        value = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        return list(value.value) if value else []

    def windows(self, title=None, pid=None):
        """The ids of the mapped client windows with exactly this title, or
        of this process. A window that goes while it is asked is not one."""
        found = []
        for wid in self.client_windows():
            window = Window(self, wid)
            try:
                if (window.viewable() and (title is None or window.title() == title)
                        and (pid is None or window.pid() == pid)):
                    found.append(wid)
            except WINDOW_GONE:
                continue
        return found

    def window(self, title, timeout=PROMPT_TIMEOUT, alive=lambda: True):
        """Waits for a mapped window with this title while alive holds."""
        def found():
            assert alive(), f"the program ended while waiting for a window '{title}'"
            return self.windows(title)
        return Window(self, wait_for(f"a window '{title}' on screen", found, timeout)[0])

    def focused_window(self):
        """The client window that has the keyboard focus, by id, or None:
        the focus may be on a window inside it."""
        focus = self.x.get_input_focus().focus
        clients = set(self.client_windows())
        try:
            while not isinstance(focus, int) and focus.id != self.root.id:
                if focus.id in clients:
                    return focus.id
                focus = focus.query_tree().parent
        except WINDOW_GONE:
            pass
        return None

    def ask_window_manager(self, window, message, *data):
        """Sends the window manager a request about the window, as a task
        bar or the program itself sends it: to the root window."""
        request = xevent.ClientMessage(window=window.id, client_type=self.atom(message),
                                       data=(32, (list(data) + [0] * 5)[:5]))
        self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def move_pointer(self, x, y):
        """The pointer to x, y on the screen."""
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()

    def click(self, window, x, y):
        """A left click at x, y inside the window, through XTest."""
        place = self.root.translate_coords(window.id, x, y)
        xtest.fake_input(self.x, X.MotionNotify, x=place.x, y=place.y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1, time=HOLD_MS)
        self.x.sync()

    def key(self, *keys):
        """Keys pressed on whatever has the keyboard focus, each a key's name
        (Return, space, F4) after any modifiers that it is pressed with
        (alt+F4)."""
        for combination in keys:
            names = combination.split("+")
            codes = [self.x.keysym_to_keycode(XK.string_to_keysym(self.MODIFIERS.get(name, name))) for name in names]
            assert all(codes), f"no key on the keyboard for {combination}"
            for code in codes:
                xtest.fake_input(self.x, X.KeyPress, code)
            for index, code in enumerate(reversed(codes)):
                xtest.fake_input(self.x, X.KeyRelease, code, time=0 if index else HOLD_MS)
        self.x.sync()

    def screenshot(self, path, rectangle=None):
        """The screen, or the part of it in rectangle (x, y, width, height)."""
        crop = ["-crop", "{2}x{3}+{0}+{1}".format(*rectangle), "+repage"] if rectangle else []
        # Without the time stamps, the same screen gives the same file.
        self.run("import", "-window", "root", *crop, "-define", "png:exclude-chunks=date,time", path)



class Desktop(Screen):
    """An X server with a window manager; a context manager that starts it
    and stops it again."""

    def __init__(self, processes, scratch, screen="1024x768x24", window_manager=DEFAULT_WINDOW_MANAGER, bare=False,
                 listen_tcp=False):
        """bare: no session bus at all, as on an X display over ssh or in a
        container; otherwise the desktop has the bus of its caller, if any.
        listen_tcp: the server also takes connections on its TCP port, as a
        display reached over a network is; it admits only this machine's own
        addresses, by its host list."""
        self.processes = processes
        self.listen_tcp = listen_tcp
        self.scratch = scratch
        self.screen_size = screen
        self.window_manager = window_manager
        self.tiles = window_manager in TILING_WINDOW_MANAGERS
        self.close_key = CLOSE_KEYS.get(window_manager, "alt+F4")
        without = ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER")
        if bare:
            without += ("DBUS_SESSION_BUS_ADDRESS",)
        super().__init__(session_environment(scratch, without))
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
        self._server_files = {}

    # The logs in scratch that tell what went wrong with the desktop itself.
    LOGS = ("xvfb.log", "wm.log")

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()  # what did start
            raise

    def __exit__(self, *exception):
        self.stop()

    def start(self):
        """Starts the X server, connects to it and starts the window
        manager; returns once the window manager has started."""
        read_end, write_end = os.pipe()
        # -noreset: an X server resets when its last client leaves, and drops
        # the connections it is still setting up as it does. Display numbers
        # are taken again at once by the desktops of tests that run side by
        # side, so a client of an earlier desktop that comes and goes on the
        # same number before the harness's first connection would reset the
        # server under it.
        with open(os.path.join(self.scratch, "xvfb.log"), "a") as log:
            self._server = self.processes.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen_size,
                 "-listen" if self.listen_tcp else "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()  # written once the server takes connections
        if not number.isdigit():
            raise RuntimeError("the X server did not start (see xvfb.log)")
        self._number = number
        # The server's own lock and socket, by their inodes: once it is
        # gone, another server may take the same number and make its own.
        for path in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock"):
            if os.path.exists(path):
                self._server_files[path] = os.stat(path).st_ino
        self.env["DISPLAY"] = ":" + number
        self.connect()
        share_with_bus_services(self.env, "DISPLAY")
        self.wm_env["DISPLAY"] = self.env["DISPLAY"]
        started = os.path.join(self.scratch, "wm-started")
        command = WINDOW_MANAGERS[self.window_manager]
        announces = "{ready}" in command
        command = [part.replace("{ready}", "touch " + shlex.quote(started)) for part in command]
        with open(os.path.join(self.scratch, "wm.log"), "a") as log:
            self._window_manager = self.processes.start(command, env=self.wm_env, stdout=log, stderr=log)

        def ready():
            if self._window_manager.poll() is not None or self._server.poll() is not None:
                raise RuntimeError("the window manager or the X server ended as the desktop started "
                                   "(see wm.log and xvfb.log)")
            if not all(self.has_service(name) for name in self._awaited_services()):
                return False
            if announces:
                return os.path.exists(started)
            return self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW) is not None
        wait_for("the window manager", ready, STARTUP_TIMEOUT)
        return self

    def _awaited_services(self):
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            return ()
        return WINDOW_MANAGER_SERVICES.get(self.window_manager, ())

    def has_service(self, name):
        """Whether a program owns this name on the desktop's session bus,
        as the bus itself answers. A desktop without a bus, or a bus that
        does not answer, has none."""
        # Imported here, where a bus is asked: a desktop for showing the
        # program, bare or under a window manager that awaits no service,
        # goes without GLib's bindings.
        from gi.repository import Gio, GLib
        address = self.env.get("DBUS_SESSION_BUS_ADDRESS")
        if not address:
            return False
        try:
            bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            try:
                reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameHasOwner", GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
                                      Gio.DBusCallFlags.NONE, -1, None)
            finally:
                bus.close_sync(None)
        except GLib.Error:
            return False
        return reply.unpack()[0]

    def describe(self):
        """The windows on the display, with their places and titles, then
        every property of those that the window manager manages. A window
        that goes while it is described says so in its line."""
        lines = ["windows:"]
        self._describe_tree(self.root.id, 1, lines)
        for wid in self.client_windows():
            lines.append(f"client window {wid:#x}:")
            try:
                for name, value in Window(self, wid).properties().items():
                    lines.append(f"    {name} = {value!r:.200}")
            except WINDOW_GONE:
                lines.append("    (gone)")
        return "\n".join(lines)

    def _describe_tree(self, wid, depth, lines):
        indent, window = "  " * depth, Window(self, wid)
        try:
            children, mapped, title = window.children(), window.mapped(), window.title()
            # Unmapped pieces of the window manager's frames tell nothing.
            if mapped or title is not None:
                lines.append(f"{indent}{wid:#x} {title!r} {window.geometry()}{'' if mapped else ' unmapped'}")
        except WINDOW_GONE:
            lines.append(f"{indent}{wid:#x} (gone)")
            return
        for child in children:
            self._describe_tree(child, depth + 1, lines)

    def window_manager_pid(self):
        """The process that the window manager was started as, while it
        runs, else None."""
        process = self._window_manager
        return process.pid if process and process.poll() is None else None

    def stop(self):
        self.disconnect()
        for process in (self._window_manager, self._server):
            if process:
                self.processes.stop(process)

    def kill_server(self):
        """The X server goes away at once, as when it crashes. What it leaves
        behind would keep the next server off its display number; what a
        server started since then has made in the same place is its own."""
        self.disconnect()
        self._server.kill()
        self._server.wait()
        for path, inode in self._server_files.items():
            try:
                if os.stat(path).st_ino == inode:
                    os.remove(path)
            except FileNotFoundError:
                pass


class Program:
    """The installed program, started on a desktop; a context manager that
    starts it and stops it again."""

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

    def __enter__(self):
        return self.start()

    def __exit__(self, *exception):
        self.stop()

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

    def __init__(self, desktop, program, forms, scale=1, titles=("MainForm", "WaitForm")):
        """scale: the density the program runs at, which its controls'
        places in the form resources are multiplied by; titles: the main
        window's and the dialog's, as the program's language words them."""
        self.desktop = desktop
        self.program = program
        self.forms = forms
        self.scale = scale
        self.main_title, self.dialog_title = titles

    def main_window(self):
        return self.desktop.window(self.main_title, STARTUP_TIMEOUT, self.program.running)

    def main_window_in_place(self):
        """The main window, once it is framed where its layout puts it, at
        the density the program runs at (within a pixel, or at a higher
        density what the window manager's frame, which is not scaled, rounds
        to), and has stayed there for a moment. Where the window manager
        announces the frame only as it frames the window (kwin), the program
        fits the window to it just after the map, and kwin shows a window
        for a moment in the corner of the screen before it moves it: a user
        does not click a window that is still moving, and a click then would
        miss what it aims at. A tiling window manager puts the window where
        its layout has it: there it is in place once it is framed and
        stays where it is."""
        main = self.main_window()
        designed = tuple(self.scale * n for n in self.forms["TMAINFORM"].bounds("MainForm"))
        since = []  # when the window was first seen in place, since it last was not
        seen = []  # the place last seen

        def in_place(frame):
            if self.desktop.tiles:
                return main.parent() != self.desktop.root.id and seen[-1:] == [frame]
            return all(abs(a - b) <= 2 * self.scale - 1 for a, b in zip(frame, designed))

        def settled_in_place():
            frame = main.frame()
            placed = in_place(frame)
            seen[:] = [frame]
            if not placed:
                since.clear()
                return False
            since[:] = since or [time.monotonic()]
            return time.monotonic() - since[0] >= SETTLED_AFTER
        try:
            wait_for("the main window framed in place", settled_in_place, interval=0.02)
        except TimeoutError:
            raise AssertionError(f"the main window's outer rectangle is {main.frame()}, not {designed}") from None
        return main

    def dialog(self, timeout=PROMPT_TIMEOUT):
        return self.desktop.window(self.dialog_title, timeout, self.program.running)

    def dialog_shown(self):
        return bool(self.desktop.windows(self.dialog_title))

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
        assert self.close_when_usable(main, timeout) == 0, "the program did not exit with 0"

    def close_when_usable(self, main, timeout=PROMPT_TIMEOUT):
        """Closes the main window from its frame until the program ends, and
        returns the exit status: the main window refuses to close until the
        cancelled run has finished, which may be just after the dialog has
        gone."""
        def closed():
            main.close()
            return true_within(lambda: not self.program.running())
        wait_for("the program ending on the main window's close box", closed, timeout, interval=0)
        return self.program.exit_status()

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
    status = 1
    try:
        with Desktop(processes, scratch, args.screen, args.window_manager, args.bare, args.listen_tcp) as desktop:
            status = _run(desktop, processes, args.command) if args.mode == "run" else _serve(desktop)
            if status != 0 and desktop.x:
                os.makedirs(args.artifacts, exist_ok=True)
                shot = os.path.join(args.artifacts, args.name + ".png")
                try:
                    desktop.screenshot(shot)
                    print(f"screenshot: {shot}", file=sys.stderr)
                except RuntimeError as error:
                    print(f"no screenshot: {error}", file=sys.stderr)
    finally:
        left = processes.end_leftovers()
        if left:
            print(f"left behind, now ended: {left}", file=sys.stderr)
            status = status or 1
        if status != 0:
            keep_failure(args.artifacts, args.name, scratch, Desktop.LOGS)
        shutil.rmtree(scratch, ignore_errors=True)
    return status


def _find(args):
    desktop = Screen(dict(os.environ)).connect()
    try:
        window = desktop.window(args.title, args.wait)
    except TimeoutError:
        return 1
    if args.mode == "click":
        forms = read_forms(args.form_reader, args.forms)
        window.click(*forms[args.form].centre(args.control))
    print(window.id)
    return 0


def main(arguments):
    parser = argparse.ArgumentParser(prog="desktop.py", description=__doc__.split("\n\n")[0])
    modes = parser.add_subparsers(dest="mode", required=True)
    for mode in ("run", "serve"):
        sub = modes.add_parser(mode)
        if mode == "run":
            # After "--", every argument is the command's, options and all.
            sub.add_argument("command", nargs="+", help="-- and the command to run on the desktop")
        sub.add_argument("--window-manager", choices=sorted(WINDOW_MANAGERS), default=DEFAULT_WINDOW_MANAGER)
        sub.add_argument("--bare", action="store_true", help="no session bus at all")
        sub.add_argument("--listen-tcp", action="store_true", help="the X server also listens on its TCP port")
        sub.add_argument("--screen", default="1024x768x24", help="the screen's width, height and depth")
        sub.add_argument("--name", default="desktop", help="what a failure leaves is named after it")
        sub.add_argument("--artifacts", default=tempfile.gettempdir(), help="where a failure leaves the logs")
    for mode in ("find", "click"):
        sub = modes.add_parser(mode)
        sub.add_argument("title")
        if mode == "click":
            sub.add_argument("form", choices=FORMS)
            sub.add_argument("control")
            sub.add_argument("--form-reader", required=True, help="the layer's reader of form resources")
            sub.add_argument("--forms", required=True, help="the folder of the form resources")
        sub.add_argument("--wait", type=float, default=0, help="seconds to wait for the window at most")
    modes.add_parser("window-managers")
    args = parser.parse_args(arguments)
    if args.mode in ("find", "click"):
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
