"""The installed program at twice the design density (QT_SCALE_FACTOR=2),
on a screen big enough for it: every window, font and control twice the
size, in the design's proportions."""

import os

import pytest

from desktop import DEFAULT_WINDOW_MANAGER, RUN_AT_MOST, wait_for
from onscreen import bar_steps_on_screen, row_of_pixels

SCALE = 2


# Under one window manager: the frames are not scaled, the program's
# windows are.
@pytest.fixture(params=[DEFAULT_WINDOW_MANAGER])
def window_manager(request):
    return request.param


@pytest.fixture
def scale():
    return SCALE


@pytest.fixture
def screen():
    return "2048x1536x24"


@pytest.fixture
def program_env():
    return {"QT_SCALE_FACTOR": str(SCALE), "QT_ENABLE_HIGHDPI_SCALING": "1"}


def ink_rows(window, left, top, width, height):
    """The rows of the rectangle of the window's inside that hold dark
    pixels: where its text is drawn, counted from the rectangle's top."""
    rows = window.pixels(left, top, width, height)
    return [y for y, row in enumerate(rows) if any(sum(colour) < 200 for colour in row)]


def test_every_window_and_control_is_twice_the_size(session, pictures):
    wait_form = session.forms["TWAITFORM"]
    # The design's outer rectangle, doubled.
    main = session.main_window_in_place()

    # Start sits at twice its design place.
    session.click_start(main)
    dialog = session.dialog()
    doubled = tuple(SCALE * wait_form.integer("WaitForm", name) for name in ("ClientWidth", "ClientHeight"))
    try:
        wait_for("the dialog's inside at twice its design size", lambda: dialog.geometry()[2:] == doubled)
    except TimeoutError:
        raise AssertionError(f"the dialog's inside is {dialog.geometry()[2:]}, not {doubled}") from None

    # The bar: twice as long, filled by twentieths of that length.
    first = wait_for("the bar's fill on screen", lambda: bar_steps_on_screen(session, dialog), RUN_AT_MOST)
    wait_for("the bar's fill growing on screen", lambda: bar_steps_on_screen(session, dialog) > first,
             RUN_AT_MOST)

    # The text: "Searching ..." is drawn in a font twice the design's
    # character height of 12 pixels, not in the design's font.
    left, top, width, height = wait_form.bounds("Label2")
    rows = ink_rows(dialog, SCALE * left, SCALE * top - 8, SCALE * width, SCALE * height + 16)
    assert rows, "no text where the dialog says 'Searching ...'"
    ink = rows[-1] - rows[0] + 1
    assert SCALE * 12 * 0.7 <= ink <= SCALE * 12 * 1.2, \
        f"the text 'Searching ...' is {ink} pixels high, not about {SCALE * 12}"
    # The bar begins at twice its design place: the dialog's background up
    # to there, the bar's frame and fill from there on.
    bar_left, bar_top, _, bar_height = wait_form.bounds("ProgressBar1")
    row = row_of_pixels(dialog, SCALE * (bar_top + bar_height // 2))
    assert row[SCALE * bar_left - 1] != row[SCALE * bar_left + 2] and sum(row[SCALE * bar_left - 2]) > 600, \
        "the bar's left edge is not where twice its design place is"

    os.makedirs(pictures, exist_ok=True)
    shot = os.path.join(pictures, "dialog-2x.png")
    session.desktop.screenshot(shot, main.frame())
    print(f"picture: {shot}")

    # Cancel sits at twice its design place.
    session.cancel_and_close(dialog, main, RUN_AT_MOST)
