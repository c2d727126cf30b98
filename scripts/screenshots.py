"""Takes the pictures of docs/images/ from the installed program on a
virtual desktop: the main window alone, and the dialog over it at 45%, at the
design density and at twice it, and in a session of each language that has a
catalogue (progress-dialog-<language>.png).

Run by scripts/screenshots, on a session bus of its own."""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree

import desktop  # noqa: E402
from accessible import find, the_application, window  # noqa: E402
from catalogue import Catalogue, languages  # noqa: E402
from desktop import RUN_AT_MOST, wait_for  # noqa: E402

import pyatspi  # noqa: E402

SHOWN_STEP = 9  # of 20: the dialog reads (45%)


def progress_bar(application, title):
    """The dialog's bar, once the dialog is on screen."""
    dialog = window(application, "dialog", title)
    return find(dialog, "progress bar") if dialog else None


def take(args, scale, pictures, language=None):
    """Runs the program at scale times the design density, in a session of
    the catalogue's language given ("ja": LANG=ja_JP.UTF-8) or of the
    caller's, and takes the pictures named in pictures (main window,
    dialog; None for none)."""
    processes = desktop.Processes()
    scratch = tempfile.mkdtemp(prefix="waitform-screenshots-")
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    if scale != 1:
        env.update(QT_SCALE_FACTOR=str(scale), QT_ENABLE_HIGHDPI_SCALING="1")
    titles = ("MainForm", "WaitForm")
    if language:
        catalogue = Catalogue(language)
        env.update(LANG=f"{catalogue.locale}.UTF-8", LC_ALL="", LC_MESSAGES="", LANGUAGE="")
        titles = (catalogue.text("TMainForm", "MainForm"), catalogue.text("TWaitForm", "WaitForm"))
    forms = desktop.read_forms(args.form_reader, args.forms)
    main_picture, dialog_picture = pictures
    try:
        with desktop.Desktop(processes, scratch, f"{1024 * scale}x{768 * scale}x24") as screen, \
                desktop.Program(processes, screen, args.program, os.path.join(scratch, "program.log"), env) as program:
            take_on(desktop.Session(screen, program, forms, scale, titles), args.out, main_picture, dialog_picture)
    finally:
        left = processes.end_leftovers()
        shutil.rmtree(scratch, ignore_errors=True)
    if left:
        raise RuntimeError(f"left behind, now ended: {left}")


def take_on(session, out, main_picture, dialog_picture):
    """The pictures of a session with the program, which ends it."""
    screen = session.desktop
    main_window = session.main_window_in_place()
    os.makedirs(out, exist_ok=True)
    if main_picture:
        screen.screenshot(os.path.join(out, main_picture), main_window.frame())

    session.click_start(main_window)
    dialog = session.dialog()
    screen.move_pointer(0, 0)  # no hover on the screen
    application = the_application(pyatspi.Registry.getDesktop(0))
    bar = wait_for("the progress bar", lambda: progress_bar(application, session.dialog_title))
    wait_for(f"step {SHOWN_STEP} of the run", lambda: bar.queryValue().currentValue == SHOWN_STEP, 60,
             interval=0.02)
    screen.screenshot(os.path.join(out, dialog_picture), main_window.frame())
    if bar.queryValue().currentValue != SHOWN_STEP:
        raise RuntimeError("the run moved on while the picture was taken")

    session.click_cancel(dialog)
    status = session.close_when_usable(main_window, RUN_AT_MOST)
    if status != 0:
        raise RuntimeError(f"the program exited with {status}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--forms", required=True, help="the folder of the form resources")
    parser.add_argument("--form-reader", required=True, help="the layer's reader of form resources (formlayout)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    take(args, 1, ("main-window.png", "progress-dialog.png"))
    take(args, 2, (None, "dialog-2x.png"))
    for language in languages():
        take(args, 1, (None, f"progress-dialog-{language}.png"), language=language)
    print(f"pictures in {args.out}")


if __name__ == "__main__":
    main()
