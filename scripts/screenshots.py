"""Takes the README's pictures of the installed program on a virtual
desktop: the main window alone, and the dialog over it at 45%, at the
design density and at twice it.

Run by scripts/screenshots, on a session bus of its own."""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import desktop  # noqa: E402
from desktop import poll  # noqa: E402

import pyatspi  # noqa: E402

SHOWN_STEP = 9  # of 20: the dialog reads (45%)


def progress_bar():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "waitform":
            for window in application:
                for child in window:
                    if child.getRoleName() == "progress bar":
                        return child
    return None


def take(args, scale, pictures):
    """Runs the program at scale times the design density and takes the
    pictures named in pictures (main window, dialog; None for none)."""
    processes = desktop.Processes()
    scratch = tempfile.mkdtemp(prefix="waitform-screenshots-")
    screen = desktop.Desktop(processes, scratch, f"{1024 * scale}x{768 * scale}x24")
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    if scale != 1:
        env.update(QT_SCALE_FACTOR=str(scale), QT_ENABLE_HIGHDPI_SCALING="1")
    program = desktop.Program(processes, screen, args.program, os.path.join(scratch, "program.log"), env)
    forms = {name: desktop.FormLayout(os.path.join(args.forms, name + ".form")) for name in ("TMAINFORM", "TWAITFORM")}
    main_picture, dialog_picture = pictures
    try:
        screen.start()
        program.start()
        session = desktop.Session(screen, program, forms)
        main_window = session.main_window()
        os.makedirs(args.out, exist_ok=True)

        if main_picture:
            screen.screenshot(os.path.join(args.out, main_picture), main_window.frame())

        x, y = forms["TMAINFORM"].centre("Button1")
        main_window.click(scale * x, scale * y)
        dialog = session.dialog()
        screen.run("xdotool", "mousemove", "0", "0")  # no hover on the screen
        bar = poll("the progress bar", progress_bar)
        poll(f"step {SHOWN_STEP} of the run", lambda: bar.queryValue().currentValue == SHOWN_STEP, 60, interval=0.02)
        screen.screenshot(os.path.join(args.out, dialog_picture), main_window.frame())
        desktop.check(bar.queryValue().currentValue == SHOWN_STEP, "the run moved on while the picture was taken")

        # The main window can be closed once the cancelled run has finished.
        x, y = forms["TWAITFORM"].centre("Button1")
        dialog.click(scale * x, scale * y)
        poll("the program ending", lambda: main_window.close() or desktop.poll_briefly(lambda: not program.running()),
             60, interval=0)
        status = program.exit_status()
        desktop.check(status == 0, f"the program exited with {status}")
    finally:
        program.stop()
        screen.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--forms", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    take(args, 1, ("main-window.png", "progress-dialog.png"))
    take(args, 2, (None, "dialog-2x.png"))
    print(f"pictures in {args.out}")


if __name__ == "__main__":
    main()
