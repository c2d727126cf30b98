"""What a task bar or dock hears of the program: the launcher-entry signals
on the test's session bus, subscribed to over a connection of the test's
own (GDBus, through Debian's Python bindings of GLib)."""

import os
import threading
import time

from gi.repository import Gio, GLib

INTERFACE = "com.canonical.Unity.LauncherEntry"


class Update:
    """One update: when it reached the test (wall-clock seconds), the entry
    it is for, and the properties it sets."""

    def __init__(self, at, app_uri, properties):
        self.at = at
        self.app_uri = app_uri
        self.properties = properties

    @property
    def visible(self):
        return self.properties.get("progress-visible") is True

    @property
    def hidden(self):
        return self.properties.get("progress-visible") is False

    def __repr__(self):
        return f"Update({self.app_uri}, {self.properties})"


class Monitor:
    """Listens on the session bus in env for launcher-entry updates, from
    before the program starts, so that it misses none. The signals are
    taken on a thread of the monitor's own, which runs the connection's
    main context, so that each is timed as it arrives whatever the test is
    doing."""

    def __init__(self, env):
        self._heard = []
        self._lock = threading.Lock()
        self._context = GLib.MainContext()
        self._loop = GLib.MainLoop(self._context)
        self._connection = None
        self._failure = None
        subscribed = threading.Event()
        self._thread = threading.Thread(target=self._listen, args=(env["DBUS_SESSION_BUS_ADDRESS"], subscribed),
                                        name="launcher-entry monitor", daemon=True)
        self._thread.start()
        subscribed.wait()
        if self._failure:
            self._thread.join()
            raise self._failure

    def _listen(self, address, subscribed):
        self._context.push_thread_default()
        try:
            self._connection = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            self._connection.signal_subscribe(None, INTERFACE, "Update", None, None, Gio.DBusSignalFlags.NONE,
                                              self._update_heard)
            # The bus takes a connection's messages in order: once it has
            # answered this call, the match rule of the subscription is in
            # place.
            self._connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "GetId", None, None, Gio.DBusCallFlags.NONE, -1, None)
        except GLib.Error as error:
            self._failure = error
            subscribed.set()
            return
        subscribed.set()
        self._loop.run()
        self._connection.close_sync(None)
        self._context.pop_thread_default()

    def _update_heard(self, _connection, _sender, _path, _interface, _member, parameters):
        at = time.time()
        if parameters.get_type_string() != "(sa{sv})":
            return
        app_uri, properties = parameters.unpack()
        with self._lock:
            self._heard.append(Update(at, app_uri, properties))

    def stop(self):
        self._context.invoke_full(GLib.PRIORITY_DEFAULT, self._loop.quit)
        self._thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def updates(self, app_uri):
        """Every update heard for the entry, in order."""
        with self._lock:
            return [update for update in self._heard if update.app_uri == app_uri]


def app_uri_of(program):
    """The entry the docks know the installed program by: its desktop file."""
    prefix = os.path.dirname(os.path.dirname(program))
    entries = sorted(os.listdir(os.path.join(prefix, "share", "applications")))
    assert len(entries) == 1, f"not one desktop entry installed: {entries}"
    return "application://" + entries[0]


def steps_of_a_run():
    """The progress of a run's twenty steps, as the bar reads them."""
    return [step / 20 for step in range(1, 21)]


def check_a_whole_run(updates):
    """A run as the task bar shows it: the bar emptied by Start, its twenty
    steps in order, then the progress taken off."""
    visible = [update.properties.get("progress") for update in updates if update.visible]
    assert visible == [0.0] + steps_of_a_run(), f"the task bar saw {visible}, not 0 then 0.05 to 1.0"
    assert all(update.visible or update.hidden for update in updates), (f"an update without progress-visible: "
          f"{updates}")
    assert updates and updates[-1].hidden, f"the progress is left on the task bar after the run: {updates[-1:]}"
    assert sum(1 for update in updates if update.hidden) == 1, f"the progress was taken off more than once: {updates}"
