"""Takes the pictures of docs/images/ from the installed program on a
virtual desktop: the main window alone, and the dialog over it at 45%, at the
design density and at twice it, and in a Japanese session.

Run by scripts/screenshots, on a session bus of its own."""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree

import desktop  # noqa: E402
from accessible import find, the_application, window  # noqa: E402
from catalogue import Catalogue  # noqa: E402
from desktop import true_within, wait_for  # noqa: E402

import pyatspi  # noqa: E402

SHOWN_STEP = 9  # of 20: the dialog reads (45%)


def progress_bar(application, title):
    """The dialog's bar, once the dialog is on screen."""
    dialog = window(application, "dialog", title)
    return find(dialog, "progress bar") if dialog else None


def take(args, scale, pictures, language=None):
    """Runs the program at scale times the design density, in a session of
    the language given (LANG) or of the caller's, and takes the pictures
    named in pictures (main window, dialog; None for none)."""
    processes = desktop.Processes()
    scratch = tempfile.mkdtemp(prefix="waitform-screenshots-")
    screen = desktop.Desktop(processes, scratch, f"{1024 * scale}x{768 * scale}x24")
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    if scale != 1:
        env.update(QT_SCALE_FACTOR=str(scale), QT_ENABLE_HIGHDPI_SCALING="1")
    main_title, dialog_title = "MainForm", "WaitForm"
    if language:
        env.update(LANG=f"{language}.UTF-8", LC_ALL="", LC_MESSAGES="", LANGUAGE="")
        text = Catalogue(language.split("_")[0]).text
        main_title, dialog_title = text("TMainForm", "MainForm"), text("TWaitForm", "WaitForm")
    program = desktop.Program(processes, screen, args.program, os.path.join(scratch, "program.log"), env)
    forms = desktop.read_forms(args.form_reader, args.forms)
    main_picture, dialog_picture = pictures
    try:
        screen.start()
        program.start()
        session = desktop.Session(screen, program, forms, scale)
        main_window = screen.window(main_title, desktop.STARTUP_TIMEOUT, program.running)
        os.makedirs(args.out, exist_ok=True)

        if main_picture:
            screen.screenshot(os.path.join(args.out, main_picture), main_window.frame())

        session.click_start(main_window)
        dialog = screen.window(dialog_title, alive=program.running)
        screen.run("xdotool", "mousemove", "0", "0")  # no hover on the screen
        application = the_application(pyatspi.Registry.getDesktop(0))
        bar = wait_for("the progress bar", lambda: progress_bar(application, dialog_title))
        wait_for(f"step {SHOWN_STEP} of the run", lambda: bar.queryValue().currentValue == SHOWN_STEP, 60,
                 interval=0.02)
        screen.screenshot(os.path.join(args.out, dialog_picture), main_window.frame())
        if bar.queryValue().currentValue != SHOWN_STEP:
            raise RuntimeError("the run moved on while the picture was taken")

        # The main window can be closed once the cancelled run has finished.
        session.click_cancel(dialog)
        wait_for("the program ending", lambda: main_window.close() or true_within(lambda: not program.running()),
                 60, interval=0)
        status = program.exit_status()
        if status != 0:
            raise RuntimeError(f"the program exited with {status}")
    finally:
        program.stop()
        screen.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--forms", required=True, help="the folder of the form resources")
    parser.add_argument("--form-reader", required=True, help="the layer's reader of form resources (formlayout)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    take(args, 1, ("main-window.png", "progress-dialog.png"))
    take(args, 2, (None, "dialog-2x.png"))
    take(args, 1, (None, "progress-dialog-ja.png"), language="ja_JP")
    print(f"pictures in {args.out}")


if __name__ == "__main__":
    main()
