"""What the program's windows show on an X display, read from pictures of
them."""

import re


def row_of_pixels(session, window, y, path):
    """The colours (r, g, b) of one row of a window's inside, as on screen."""
    session.desktop.run("import", "-window", window.id, path)
    text = session.desktop.run("convert", path, "-crop", f"{window.geometry()[2]}x1+0+{y}", "+repage",
                               "-depth", "8", "txt:-")
    pixels = {}
    for x, r, g, b in re.findall(r"^(\d+),0: \((\d+),(\d+),(\d+)", text, re.M):
        pixels[int(x)] = (int(r), int(g), int(b))
    return [pixels[x] for x in sorted(pixels)]


def bar_steps_on_screen(session, dialog, path):
    """How many twentieths of the bar are filled with the highlight colour
    in a picture of the dialog, read along a row through the bar's middle,
    at the density the program runs at."""
    left, top, width, height = (session.scale * n for n in session.forms["TWAITFORM"].bounds("ProgressBar1"))
    row = row_of_pixels(session, dialog, top + height // 2, path)[left:left + width]
    assert len(row) == width, f"the dialog's picture is too small for the bar: {len(row)} pixels"
    # The highlight is a saturated blue; the groove and the frame are grey
    # or white.
    filled = sum(1 for r, g, b in row if b - r > 60)
    steps = filled * 20 / width
    assert abs(steps - round(steps)) <= 0.4, (f"the bar's fill ({filled} of {width} pixels) is not a whole "
                                              f"number of twentieths")
    return round(steps)
