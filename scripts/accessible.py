"""The program as assistive technologies see it over AT-SPI: its windows
and controls, found, read and pressed as a screen reader does. The tests
and the scripts that take the pictures of docs/images/ use it; it needs
Debian's AT-SPI bindings (python3-pyatspi)."""

import pyatspi

from desktop import STARTUP_TIMEOUT, wait_for


def states(accessible):
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def find(accessible, role, name=None):
    """The first accessible below this one with the role (and name)."""
    for child in accessible:
        if child is None:
            continue
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found:
            return found
    return None


def window(application, role, name):
    """A window of the application that is on screen, or None."""
    for child in application:
        if child is not None and child.getRoleName() == role and child.name == name and "showing" in states(child):
            return child
    return None


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    assert "Press" in names, f"'{accessible.name}' cannot be pressed, its actions are {names}"
    action.doAction(names.index("Press"))


def the_application(atspi_desktop):
    def found():
        for application in atspi_desktop:
            if application is not None and application.name == "waitform":
                return application
        return None
    return wait_for("the program on the accessibility bus", found, STARTUP_TIMEOUT)
