"""The built program on a virtual desktop of its own (Xvfb with openbox),
for scripts/run where there is no display: says which display it is,
presses Start itself and writes pictures of the main window, of the dialog
during the run and of the idle program after it into a folder that it
names; the program then runs on until it is closed, and the desktop goes
with it. --screenshots-only closes the program once the pictures are taken.

    run-on-virtual-display.py --program PATH --forms DIR --form-reader PATH
                              [--screenshots-only] [-- PROGRAM OPTIONS]
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the source tree

import desktop  # noqa: E402
from desktop import RUN_AT_MOST, STARTUP_TIMEOUT, true_within, wait_for  # noqa: E402

# A few of the run's twenty steps of half a second: the picture shows the
# bar part-filled. Only a picture waits on it, nothing that follows.
MID_RUN = 3


def take_pictures(session, shots):
    """The main window, the dialog mid-run and the idle program; the names
    of those that the program did not get far enough for."""
    main = session.main_window_in_place()
    session.desktop.screenshot(os.path.join(shots, "main-window.png"), main.frame())
    session.click_start(main)
    session.desktop.move_pointer(0, 0)  # no hover on the pictures
    session.dialog()
    time.sleep(MID_RUN)
    session.desktop.screenshot(os.path.join(shots, "dialog-mid-run.png"))
    # The run closes the dialog by itself after about ten seconds.
    wait_for("the end of the run", lambda: not session.dialog_shown() or not session.program.running(), RUN_AT_MOST)
    if session.program.running():
        session.desktop.screenshot(os.path.join(shots, "idle.png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the built executable")
    parser.add_argument("--forms", required=True, help="the folder of the form resources")
    parser.add_argument("--form-reader", required=True, help="the layer's reader of form resources (formlayout)")
    parser.add_argument("--screenshots-only", action="store_true", help="close the program after the pictures")
    # After "--", every argument is the program's, Qt's options among them.
    parser.add_argument("program_options", nargs="*", help="after --, the program's own options")
    # Ended from outside (a time limit, a session's end), the desktop still
    # goes, and the program on it.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    args = parser.parse_args()

    forms = desktop.read_forms(args.form_reader, args.forms)
    processes = desktop.Processes()
    scratch = tempfile.mkdtemp(prefix="waitform-display-")
    shots = tempfile.mkdtemp(prefix="waitform-screenshots-")
    try:
        with desktop.Desktop(processes, scratch) as screen:
            wrapper, bus = desktop.session_bus(screen.env)
            display = screen.env["DISPLAY"]
            x, y = forms["TMAINFORM"].centre("Button1")
            print(f"WaitForm runs on the virtual display {display}. From another shell:\n"
                  f"    DISPLAY={display} import -window root waitform.png   # a screenshot\n"
                  f"    DISPLAY={display} xdotool search --name '^MainForm$' mousemove --window %1 {x} {y} click 1"
                  f"   # Start\n"
                  f"    DISPLAY={display} wmctrl -c MainForm   # close the main window\n"
                  f"Ctrl+C here ends it too.", flush=True)
            with desktop.Program(processes, screen, args.program, None, bus, args.program_options,
                                 wrapper) as program:
                return run_and_show(desktop.Session(screen, program, forms), shots, args.screenshots_only)
    except KeyboardInterrupt:
        return 130
    finally:
        processes.end_leftovers()
        shutil.rmtree(scratch, ignore_errors=True)


def run_and_show(session, shots, screenshots_only):
    """Takes the pictures and waits for the program to end; with
    screenshots_only, ends it once they are taken. Its exit status."""
    program = session.program
    try:
        take_pictures(session, shots)
    except (TimeoutError, AssertionError, RuntimeError) as error:
        print(error, file=sys.stderr)
    for picture in ("main-window.png", "dialog-mid-run.png", "idle.png"):
        if not os.path.exists(os.path.join(shots, picture)):
            print(f"No {picture}: the program did not get that far.", file=sys.stderr)
    print(f"Screenshots in {shots}", flush=True)
    try:
        if screenshots_only and program.running():
            for main in session.desktop.windows("MainForm"):
                desktop.Window(session.desktop, main).close()
            if not true_within(lambda: not program.running(), STARTUP_TIMEOUT):
                print("The program did not end when its main window was closed.", file=sys.stderr)
                return 1
        return program.exit_status(None)
    finally:
        if program.pid():
            # The program and the session bus it was started with.
            os.killpg(program.pid(), signal.SIGTERM)


if __name__ == "__main__":
    sys.exit(main())
