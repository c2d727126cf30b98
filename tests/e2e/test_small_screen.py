"""The installed program on a screen smaller than its main window's
designed place allows: on 640x480 the layout's 199,160 and 461 px of width
would put the close box past the right edge."""

import os
import time

import pytest
from Xlib import Xatom

from desktop import RUN_AT_MOST, Program, wait_for


@pytest.fixture
def screen():
    return "640x480x24"


def read_work_area(desktop):
    """The part of the screen that the window manager's panels leave free:
    x, y, width, height."""
    value = desktop.root.get_full_property(desktop.atom("_NET_WORKAREA"), Xatom.CARDINAL)
    return tuple(value.value[:4]) if value and len(value.value) >= 4 else (0, 0, 640, 480)


def work_area(session):
    return read_work_area(session.desktop)


# A window manager with a panel of its own (icewm's task bar) makes the
# free area smaller a moment after it has started; a window placed before
# then is placed on the whole screen, as under any panel that comes up
# after the program. The program starts once the free area has held still
# for a second, as a session's programs start after its panels.
@pytest.fixture
def program(processes, scratch, desktop, program_path, program_env):
    deadline = time.monotonic() + 10
    area, since = read_work_area(desktop), time.monotonic()
    while time.monotonic() - since < 1 and time.monotonic() < deadline:
        time.sleep(0.1)
        now = read_work_area(desktop)
        if now != area:
            area, since = now, time.monotonic()
    with Program(processes, desktop, program_path, os.path.join(scratch, "program.log"), program_env) as started:
        yield started


def test_the_main_window_opens_inside_a_small_screen(session):
    main = session.main_window()
    x0, y0, width, height = work_area(session)
    _, _, designed_width, designed_height = session.forms["TMAINFORM"].bounds("MainForm")

    # Moved, not shrunk: inside the free area at its designed outer size,
    # within a pixel. Both at once, since where the window manager announces
    # the frame only as it frames the window (kwin), the window is framed
    # at its first fit for a moment, a title bar taller and already inside,
    # until the program fits it to the frame. A tiling window manager gives
    # the window the size of its tile.
    def placed():
        x, y, w, h = main.frame()
        inside = x >= x0 and y >= y0 and x + w <= x0 + width and y + h <= y0 + height
        designed = abs(w - designed_width) <= 1 and abs(h - designed_height) <= 1
        return inside and (designed or session.desktop.tiles)
    try:
        wait_for("the main window inside the screen's free area at its designed size", placed)
    except TimeoutError:
        raise AssertionError(f"the main window's outer rectangle {main.frame()} is not inside the free area "
                             f"{(x0, y0, width, height)} at its designed size "
                             f"{designed_width}x{designed_height}") from None
    # Start is where a user finds it, and a run goes as anywhere else.
    session.click_start(main)
    session.cancel_and_close(session.dialog(), main, RUN_AT_MOST)
