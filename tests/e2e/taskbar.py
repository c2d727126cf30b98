"""What a task bar or dock hears of the program: the launcher-entry signals
on the test's session bus, as dbus-monitor prints them."""

import os
import re
import subprocess

from desktop import wait_for

INTERFACE = "com.canonical.Unity.LauncherEntry"
_SIGNAL = re.compile(r"^signal time=(\d+\.\d+) .*interface=" + re.escape(INTERFACE) + r"; member=Update$", re.M)
_PROPERTY = re.compile(r'string "([^"]+)"\s+variant\s+(double|boolean)\s+(\S+)')
_FIRST_STRING = re.compile(r'^\s*string "([^"]*)"', re.M)


class Update:
    """One update: when the bus carried it (wall-clock seconds), the entry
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
    """dbus-monitor on the session bus in env, listening for launcher-entry
    updates; started before the program, so that it misses none."""

    def __init__(self, processes, env, log_path, wrapper=()):
        """wrapper: a command that the bus's clients are started under, as
        the user that the bus lets in."""
        self._processes = processes
        self._log_path = log_path
        with open(log_path, "w") as log:
            self._process = processes.start([*wrapper, "dbus-monitor", "--session",
                                             f"type='signal',interface='{INTERFACE}'"],
                                            env=env, stdout=log, stderr=subprocess.STDOUT)
        # Listening once it hears a signal of its own kind.
        def hears_probe():
            subprocess.run([*wrapper, "dbus-send", "--session", "--type=signal", "/probe", f"{INTERFACE}.Update",
                            "string:probe"], env=env, check=True, timeout=30)
            return "string \"probe\"" in self._text()
        wait_for("dbus-monitor listening", hears_probe)

    def stop(self):
        self._processes.stop(self._process)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def _text(self):
        with open(self._log_path, errors="replace") as log:
            return log.read()

    def updates(self, app_uri):
        """Every update heard for the entry, in order."""
        text = self._text()
        found = []
        headers = list(_SIGNAL.finditer(text))
        for index, header in enumerate(headers):
            end = headers[index + 1].start() if index + 1 < len(headers) else len(text)
            body = text[header.end():end]
            first = _FIRST_STRING.search(body)
            if not first or first.group(1) != app_uri:
                continue
            properties = {}
            for name, kind, value in _PROPERTY.findall(body):
                properties[name] = float(value) if kind == "double" else value == "true"
            found.append(Update(float(header.group(1)), app_uri, properties))
        return found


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
