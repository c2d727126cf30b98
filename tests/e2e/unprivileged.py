"""A user of the tests' own, for what refuses to run as root (sway): the
test makes the user where it runs as root, and starts those programs as
that user, in folders of the user's own. Run by a user other than root,
the tests start them as that user, who needs nothing made."""

import os
import pwd
import shutil
import subprocess
import tempfile

NAME = "waitform-e2e"


def _make_user():
    """The tests' user, made once: a system user with a group of its own,
    no home and no login. Another test may make it at the same moment."""
    try:
        return pwd.getpwnam(NAME)
    except KeyError:
        pass
    subprocess.run(["useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
                    "--shell", "/usr/sbin/nologin", NAME], capture_output=True, text=True, timeout=60)
    return pwd.getpwnam(NAME)


class User:
    """Whom such a program runs as, and a folder of theirs for one test: its
    runtime folder, settings and cache, removed again by remove()."""

    def __init__(self):
        self._entry = _make_user() if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        self.folder = tempfile.mkdtemp(prefix=f"{NAME}-")
        for sub in ("runtime", "config", "cache"):
            os.mkdir(os.path.join(self.folder, sub), 0o700)
        for path in (self.folder, *(os.path.join(self.folder, sub) for sub in ("runtime", "config", "cache"))):
            os.chown(path, self._entry.pw_uid, self._entry.pw_gid)

    @property
    def wrapper(self):
        """The command that starts another as the user, in place: the
        process keeps its id, and a signal to it reaches the program."""
        if self._entry.pw_uid == os.geteuid():
            return []
        return ["setpriv", f"--reuid={self._entry.pw_uid}", f"--regid={self._entry.pw_gid}", "--init-groups", "--"]

    def environment(self, env):
        """env as the user's session has it: the user's name, home, runtime
        folder, settings and cache."""
        return dict(env, USER=self._entry.pw_name, LOGNAME=self._entry.pw_name, HOME=self.folder,
                    XDG_RUNTIME_DIR=os.path.join(self.folder, "runtime"),
                    XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                    XDG_CACHE_HOME=os.path.join(self.folder, "cache"))

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)
