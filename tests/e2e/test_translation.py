"""The installed program in a desktop session of each language it has a
catalogue of (LANG=ja_JP.UTF-8, de_DE, fr_FR ...): its windows and controls
carry that catalogue's texts, read over AT-SPI as a screen reader reads
them, and every label of the dialog fits it in the layout's own places, the
two on one line apart. A picture of the dialog is kept.

The locale need not be generated: Qt takes the language from LANG itself.
The texts are drawn in the face the forms' font maps to
(fonts-ipafont-gothic), which has the Japanese glyphs too."""

import os
import re

import pyatspi
import pytest

from accessible import find, press, states, the_application, window
from catalogue import Catalogue, languages
from desktop import DEFAULT_WINDOW_MANAGER, RUN_AT_MOST, STARTUP_TIMEOUT, wait_for

# Every catalogue in translations/, none named here.
@pytest.fixture(params=languages())
def catalogue(request):
    return Catalogue(request.param)


# What a session of the catalogue's language sets, and nothing of the
# caller's that would outrank LANG.
@pytest.fixture
def program_env(catalogue):
    return {"LANG": f"{catalogue.locale}.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": "",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


@pytest.fixture(params=[DEFAULT_WINDOW_MANAGER])
def window_manager(request):
    return request.param


def extents(accessible):
    """x, y, width and height on the screen."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return left <= x and top <= y and x + width <= left + outer_width and y + height <= top + outer_height


# window_manager first: the test's name then gives it before the language
# (openbox-de), as the build's labels read it.
def test_a_session_reads_the_dialog_in_its_language(window_manager, desktop, program, pictures, catalogue):
    faces = desktop.run("fc-list", ":lang=ja", "family", check=False)
    assert "IPAPGothic" in faces, f"no Japanese face for the forms' font (fonts-ipafont-gothic): {faces!r}"
    translated = catalogue.text
    main_title, dialog_title = translated("TMainForm", "MainForm"), translated("TWaitForm", "WaitForm")
    searching, cancel_text = translated("TWaitForm.Label2", "Searching ..."), translated("TWaitForm.Button1", "Cancel")
    assert main_title != "MainForm" and searching != "Searching ...", "the catalogue is not translated"
    main_window = desktop.window(main_title, STARTUP_TIMEOUT, program.running)
    application = the_application(pyatspi.Registry.getDesktop(0))

    main = wait_for("the main window as a frame", lambda: window(application, "frame", main_title))
    start = find(main, "push button", translated("TMainForm.Button1", "Start"))
    assert start is not None, f"no Start button in the main window: {[child.name for child in main]}"

    press(start)
    dialog = wait_for("the dialog on screen", lambda: window(application, "dialog", dialog_title))
    assert find(dialog, "label", searching) is not None, f"the dialog does not say '{searching}'"
    cancel = find(dialog, "push button", cancel_text)
    assert cancel is not None, f"no '{cancel_text}' button in the dialog"
    bar = find(dialog, "progress bar")
    bar_name = translated("TWaitForm.ProgressBar1", "Search progress", "AccessibleName")
    assert bar is not None and bar.name == bar_name, f"the bar is not called '{bar_name}'"
    # The percentage in the catalogue's form ("(45 %)" in French).
    form = re.escape(translated("TWaitThread", "(%1%)", "")).replace("%1", r"\d+")
    percentage = wait_for("the percentage beside the search text", lambda: next(
        (child for child in dialog if child.getRoleName() == "label"
         and re.fullmatch(form, child.name or "")), None))

    # Every label inside the dialog, and the two on one line apart, in the
    # places the layout gives them and the sizes the texts take.
    dialog_box = extents(dialog)
    labels = [child for child in dialog if child.getRoleName() == "label"]
    for label in labels:
        assert inside(extents(label), dialog_box), \
            f"'{label.name}' at {extents(label)} leaves the dialog at {dialog_box}"
    text_box, percentage_box = extents(find(dialog, "label", searching)), extents(percentage)
    assert abs(text_box[1] - percentage_box[1]) <= 2, "the two labels are not on one line"
    assert text_box[0] + text_box[2] <= percentage_box[0], \
        f"'{searching}' at {text_box} runs into '{percentage.name}' at {percentage_box}"

    os.makedirs(pictures, exist_ok=True)
    shot = os.path.join(pictures, f"dialog-{catalogue.language}.png")
    desktop.screenshot(shot, desktop.window(dialog_title, alive=program.running).frame())
    print(f"picture: {shot}")

    press(cancel)
    wait_for("the dialog leaving the screen on Cancel", lambda: window(application, "dialog", dialog_title) is None)
    wait_for("Start usable again after the run", lambda: "sensitive" in states(start), RUN_AT_MOST)
    main_window.close()
    assert program.exit_status() == 0, "the program did not exit with 0"
