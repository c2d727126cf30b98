"""The end-to-end tests' fixtures: a virtual desktop of each test's own
under each window manager, the installed program on it, and what a failing
test leaves behind to tell why.

The tests drive the program as installed. Against a build folder (build/
unless told --build), once it is installed into e2e-install/ there:

    cmake --install build --prefix build/e2e-install
    dbus-run-session -- python3 -m pytest tests/e2e -k cancel
"""

import os
import shutil
import tempfile

import pytest

from desktop import (WINDOW_MANAGERS, Desktop, Processes, Program, Session, keep_failure, read_forms,
                     stacks, started_by_bus)

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Whether a test failed in any of its phases, for the fixtures that keep
# what a failure leaves when they are torn down.
FAILED = pytest.StashKey[bool]()


def pytest_addoption(parser):
    group = parser.getgroup("waitform", "the program under test")
    group.addoption("--build", default=os.path.join(SOURCE, "build"),
                    help="the build folder, which the defaults below are in (default: build/ of the source)")
    group.addoption("--program", help="the installed executable (default: BUILD/e2e-install/bin/waitform)")
    group.addoption("--forms", default=os.path.join(SOURCE, "src"),
                    help="the folder of the form resources (default: src/ of the source)")
    group.addoption("--form-reader", help="the layer's reader of form resources as a command "
                                          "(default: BUILD/tests/support/formlayout)")
    group.addoption("--artifacts", help="where a failing test leaves its screenshot and logs "
                                        "(default: BUILD/e2e-failures)")
    group.addoption("--pictures", help="where a test keeps the pictures it shows, passing or not "
                                       "(default: BUILD/e2e-pictures)")


def _option(config, name, default_in_build):
    return config.getoption(name) or os.path.join(config.getoption("build"), default_in_build)


def e2e_name(item):
    """The test's name as the build knows it: the scenario, after its window
    manager or compositor where it has one."""
    scenario = item.originalname.removeprefix("test_")
    callspec = getattr(item, "callspec", None)
    return f"{callspec.id}.{scenario}" if callspec else scenario


@pytest.fixture(scope="session")
def program_path(pytestconfig):
    path = os.path.abspath(_option(pytestconfig, "program", os.path.join("e2e-install", "bin", "waitform")))
    if not os.access(path, os.X_OK):
        pytest.fail(f"no installed program at {path}: install the build there first "
                    f"(cmake --install BUILD --prefix BUILD/e2e-install), or name it with --program", pytrace=False)
    return path


@pytest.fixture(scope="session")
def forms(pytestconfig):
    return read_forms(_option(pytestconfig, "form_reader", os.path.join("tests", "support", "formlayout")),
                      pytestconfig.getoption("forms"))


@pytest.fixture(scope="session")
def artifacts(pytestconfig):
    return os.path.abspath(_option(pytestconfig, "artifacts", "e2e-failures"))


@pytest.fixture(scope="session")
def pictures(pytestconfig):
    return os.path.abspath(_option(pytestconfig, "pictures", "e2e-pictures"))


@pytest.fixture
def scratch(request, artifacts):
    """A folder of the test's own for its logs and settings; a failing test
    leaves the logs in the artifacts folder, named after it."""
    name = e2e_name(request.node)
    # Named shortly: the sockets in its runtime folder (the window manager's,
    # the compositor's, the bus's) must fit the 108 bytes of a Unix socket's
    # address, which a test's long name would take.
    folder = tempfile.mkdtemp(prefix="waitform-e2e-")
    yield folder
    if request.node.stash.get(FAILED, False):
        keep_failure(artifacts, name, folder,
                     [entry for entry in sorted(os.listdir(folder)) if entry.endswith((".log", ".out"))])
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def processes(request, scratch):
    """Every process a test starts; one still running after the test has
    stopped what it started is a fault of its own."""
    started = Processes()
    yield started
    left = started.end_leftovers()
    if left:
        request.node.stash[FAILED] = True
        pytest.fail(f"left behind, now ended: {left}", pytrace=False)


@pytest.fixture(params=list(WINDOW_MANAGERS))
def window_manager(request):
    return request.param


@pytest.fixture
def screen():
    """The virtual screen's size and depth."""
    return "1024x768x24"


@pytest.fixture
def program_env():
    """What the program's environment has beyond the desktop's."""
    return {}


@pytest.fixture
def program_arguments():
    """The program's command line after its name."""
    return ()


@pytest.fixture
def scale():
    """The density the program runs at (QT_SCALE_FACTOR in program_env)."""
    return 1


@pytest.fixture
def desktop(processes, scratch, screen, window_manager):
    with Desktop(processes, scratch, screen, window_manager) as started:
        yield started


# The scenarios read the program's own texts: whatever language the caller's
# session speaks, the program speaks that of the form resources, unless a
# scenario's program_env asks for another.
UNTRANSLATED = {"LANG": "C.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}


@pytest.fixture
def program(processes, scratch, desktop, program_path, program_env, program_arguments):
    env = dict(UNTRANSLATED, **program_env)
    with Program(processes, desktop, program_path, os.path.join(scratch, "program.log"), env,
                 program_arguments) as started:
        yield started


@pytest.fixture
def session(desktop, program, forms, scale):
    return Session(desktop, program, forms, scale)


def _desktop_sections(item, desktop, artifacts_folder):
    """The window manager's stacks, the windows and a picture of the screen."""
    text = stacks("window manager", desktop.window_manager_pid())
    if text:
        yield "stacks of the window manager", text
    try:
        yield "the desktop", desktop.describe()
    except Exception as error:  # a desktop that is gone is told of, not failed on again
        yield "the desktop", f"no description: {error}"
    os.makedirs(artifacts_folder, exist_ok=True)
    shot = os.path.join(artifacts_folder, e2e_name(item) + ".png")
    try:
        desktop.screenshot(shot)
        yield "screenshot", shot
    except Exception as error:
        yield "screenshot", f"none: {error}"


def _program_sections(program):
    """The program's stacks and what it printed so far."""
    text = stacks("program", program.pid())
    if text:
        yield "stacks of the program", text
    if os.path.exists(program.log_path):
        yield "program output", program.output()


def _accessibility_sections():
    """The stacks of the accessibility registry that the test's session bus
    started: a registry that does not answer leaves the program missing from
    the accessibility bus."""
    address = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
    for pid in started_by_bus(address, "at-spi2-regist") if address else []:
        yield "stacks of the accessibility registry", stacks("accessibility registry", pid)


def _diagnostics(item, artifacts_folder):
    """What tells why a test failed while its desktop and program still run,
    each a section of the report."""
    on_screen, started = item.funcargs.get("desktop"), item.funcargs.get("program")
    if isinstance(started, Program):
        yield from _program_sections(started)
    yield from _accessibility_sections()
    if isinstance(on_screen, Desktop):
        yield from _desktop_sections(item, on_screen, artifacts_folder)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if not report.failed:
        return
    item.stash[FAILED] = True
    if report.when == "teardown":
        return  # nothing runs any more to be asked
    folder = os.path.abspath(_option(item.config, "artifacts", "e2e-failures"))
    for title, text in _diagnostics(item, folder):
        report.sections.append((title, text))
