"""What the program's windows show on an X display, read from the pixels
of them on the screen."""


def row_of_pixels(window, y):
    """The colours (r, g, b) of one row of a window's inside, as on screen."""
    return window.pixels(0, y, window.geometry()[2], 1)[0]


def bar_steps_on_screen(session, dialog):
    """How many twentieths of the bar are filled with the highlight colour
    on the screen, read along a row through the bar's middle, at the density
    the program runs at."""
    left, top, width, height = (session.scale * n for n in session.forms["TWAITFORM"].bounds("ProgressBar1"))
    row = row_of_pixels(dialog, top + height // 2)[left:left + width]
    assert len(row) == width, f"the dialog is too small for the bar: {len(row)} pixels"
    # The highlight is a saturated blue; the groove and the frame are grey
    # or white.
    filled = sum(1 for r, g, b in row if b - r > 60)
    steps = filled * 20 / width
    assert abs(steps - round(steps)) <= 0.4, (f"the bar's fill ({filled} of {width} pixels) is not a whole "
                                              f"number of twentieths")
    return round(steps)
