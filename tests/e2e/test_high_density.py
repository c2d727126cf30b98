"""The installed program at twice the design density (QT_SCALE_FACTOR=2),
on a screen big enough for it: every window, font and control twice the
size, in the design's proportions."""

import os
import re

import desktop
from desktop import check, poll
from test_x11 import RUN_AT_MOST, bar_steps_on_screen, row_of_pixels

SCALE = 2


def ink_rows(session, window, path, left, top, width, height):
    """The rows of the rectangle of the window's inside that hold dark
    pixels: where its text is drawn."""
    session.desktop.run("import", "-window", window.id, path)
    text = session.desktop.run("convert", path, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                               "-depth", "8", "txt:-")
    return sorted({int(y) for y, r, g, b in re.findall(r"^\d+,(\d+): \((\d+),(\d+),(\d+)", text, re.M)
                   if int(r) + int(g) + int(b) < 200})


def every_window_and_control_is_twice_the_size(session):
    main_form, wait_form = session.forms["TMAINFORM"], session.forms["TWAITFORM"]
    main = session.main_window()
    # The design's outer rectangle, doubled; the window manager's frame is
    # not scaled, so the outer size can miss by what the frame rounds to.
    def outer_doubled():
        return all(abs(a - SCALE * b) <= 3 for a, b in zip(main.frame(), (199, 160, 461, 299)))
    try:
        poll("the main window twice its design size", outer_doubled)
    except desktop.Failure:
        raise desktop.Failure(f"the main window's outer rectangle is {main.frame()}, not about twice "
                              f"199,160 461x299") from None

    # Start sits at twice its design place.
    x, y = main_form.centre("Button1")
    main.click(SCALE * x, SCALE * y)
    dialog = session.dialog()
    try:
        poll("the dialog's inside at twice 357x123", lambda: dialog.geometry()[2:] == (SCALE * 357, SCALE * 123))
    except desktop.Failure:
        raise desktop.Failure(f"the dialog's inside is {dialog.geometry()[2:]}, not twice 357x123") from None

    # The bar: twice as long, filled by twentieths of that length.
    path = os.path.join(session.desktop.scratch, "dialog.png")
    first = poll("the bar's fill on screen", lambda: bar_steps_on_screen(session, dialog, path, SCALE), RUN_AT_MOST)
    poll("the bar's fill growing on screen", lambda: bar_steps_on_screen(session, dialog, path, SCALE) > first,
         RUN_AT_MOST)

    # The text: "Searching ..." is drawn in a font twice the design's
    # character height of 12 pixels, not in the design's font.
    left, top, width, height = wait_form.bounds("Label2")
    rows = ink_rows(session, dialog, path, SCALE * left, SCALE * top - 8, SCALE * width, SCALE * height + 16)
    check(rows, "no text where the dialog says 'Searching ...'")
    ink = rows[-1] - rows[0] + 1
    check(SCALE * 12 * 0.7 <= ink <= SCALE * 12 * 1.2, f"the text 'Searching ...' is {ink} pixels high, "
          f"not about {SCALE * 12}")
    # The bar begins at twice its design place: the dialog's background up
    # to there, the bar's frame and fill from there on.
    bar_left, bar_top, _, bar_height = wait_form.bounds("ProgressBar1")
    row = row_of_pixels(session, dialog, SCALE * (bar_top + bar_height // 2), path)
    check(row[SCALE * bar_left - 1] != row[SCALE * bar_left + 2] and sum(row[SCALE * bar_left - 2]) > 600,
          "the bar's left edge is not where twice its design place is")

    os.makedirs(session.pictures, exist_ok=True)
    shot = os.path.join(session.pictures, "dialog-2x.png")
    session.desktop.screenshot(shot, main.frame())
    print(f"picture: {shot}")

    # Cancel sits at twice its design place.
    x, y = wait_form.centre("Button1")
    dialog.click(SCALE * x, SCALE * y)
    poll("the dialog hiding on Cancel", lambda: not session.dialog_shown())
    check(session.close_main_window(main, RUN_AT_MOST) == 0, "the program did not exit with 0")


if __name__ == "__main__":
    desktop.main({function.__name__: function for function in (
        every_window_and_control_is_twice_the_size,
    )}, program_env={"QT_SCALE_FACTOR": str(SCALE), "QT_ENABLE_HIGHDPI_SCALING": "1"}, screen="2048x1536x24")
