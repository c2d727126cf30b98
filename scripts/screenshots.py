"""Takes the README's pictures of the installed program on a virtual
desktop: the main window alone, and the dialog over it at 45%.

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--forms", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    processes = desktop.Processes()
    scratch = tempfile.mkdtemp(prefix="waitform-screenshots-")
    screen = desktop.Desktop(processes, scratch)
    program = desktop.Program(processes, screen, args.program, os.path.join(scratch, "program.log"),
                              {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    forms = {name: desktop.FormLayout(os.path.join(args.forms, name + ".form")) for name in ("TMAINFORM", "TWAITFORM")}
    try:
        screen.start()
        program.start()
        session = desktop.Session(screen, program, forms)
        main_window = session.main_window()
        os.makedirs(args.out, exist_ok=True)

        screen.screenshot(os.path.join(args.out, "main-window.png"), main_window.frame())

        session.click_start(main_window)
        dialog = session.dialog()
        screen.run("xdotool", "mousemove", "0", "0")  # no hover on the screen
        bar = poll("the progress bar", progress_bar)
        poll(f"step {SHOWN_STEP} of the run", lambda: bar.queryValue().currentValue == SHOWN_STEP, 60, interval=0.02)
        screen.screenshot(os.path.join(args.out, "progress-dialog.png"), main_window.frame())
        desktop.check(bar.queryValue().currentValue == SHOWN_STEP, "the run moved on while the picture was taken")

        # The main window can be closed once the cancelled run has finished.
        session.click_cancel(dialog)
        poll("the program ending", lambda: main_window.close() or desktop.poll_briefly(lambda: not program.running()),
             60, interval=0)
        status = program.exit_status()
        desktop.check(status == 0, f"the program exited with {status}")
    finally:
        program.stop()
        screen.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"pictures in {args.out}")


if __name__ == "__main__":
    main()
