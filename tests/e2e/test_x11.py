"""The installed program on an X11 desktop, driven with the mouse and the
keyboard through xdotool and the window manager."""

import re
import time

import desktop
from desktop import check, poll, stays

# A run is twenty steps with a pause of 500 ms after each; pacing only ever
# makes it longer. The lower bound leaves room for the time it takes to see
# the dialog appear, the upper one for a sanitizer build on a busy machine.
RUN_AT_LEAST = 7
RUN_AT_MOST = 90


def centre(rectangle):
    x, y, width, height = rectangle
    return (x + width / 2, y + height / 2)


def startup_shows_the_main_window_and_closing_it_ends_the_program(session):
    main = session.main_window()
    check(not session.dialog_shown(), "the dialog is on screen before Start")
    check(re.search(r'"waitform"', main.property("WM_CLASS")), "the window's class is not waitform")
    check("Icon (32 x 32)" in main.property("_NET_WM_ICON"), "the main window has no 32x32 icon")
    status = session.close_main_window(main)
    check(status == 0, f"exit status {status} after closing the main window")


def a_run_closes_the_dialog_by_itself_and_start_works_again(session):
    main = session.main_window()
    session.click_start(main)
    dialog = session.dialog()
    shown = time.monotonic()
    check("_NET_WM_WINDOW_TYPE_DIALOG" in dialog.property("_NET_WM_WINDOW_TYPE"), "the dialog is not a dialog")
    transient_for = re.findall(r"0x[0-9a-f]+", dialog.property("WM_TRANSIENT_FOR"))
    check([int(w, 16) for w in transient_for] == [int(main.id)], "the dialog does not belong to the main window")
    # The frame around the dialog is known only once it is on screen, and
    # the program corrects the dialog's place when it is.
    def centred():
        (dx, dy), (mx, my) = centre(dialog.frame()), centre(main.frame())
        return abs(dx - mx) <= 5 and abs(dy - my) <= 5
    try:
        poll("the dialog centred over the main window", centred)
    except desktop.Failure:
        raise desktop.Failure(f"the dialog is not centred over the main window: {dialog.frame()} over "
                              f"{main.frame()}") from None
    placed = dialog.frame()

    poll("the dialog closing by itself", lambda: not session.dialog_shown(), RUN_AT_MOST, interval=0.2)
    lasted = time.monotonic() - shown
    check(lasted >= RUN_AT_LEAST, f"the run ended after {lasted:.1f} s, not after about ten")
    check(session.desktop.windows("MainForm"), "the main window went with the dialog")

    session.click_start(main)
    again = session.dialog()
    poll("the dialog opening where it was, not centred anew", lambda: again.frame() == placed)
    session.click_cancel(again)
    poll("the dialog hiding on Cancel", lambda: not session.dialog_shown())
    check(session.close_main_window(main, RUN_AT_MOST) == 0, "the program did not exit with 0")


def cancel_hides_the_dialog_at_once_and_gives_the_main_window_back(session):
    main = session.main_window()
    session.click_start(main)
    session.click_cancel(session.dialog())
    poll("the dialog hiding on Cancel", lambda: not session.dialog_shown())
    session.click_cancel(session.start_when_usable(main))
    poll("the dialog hiding on Cancel", lambda: not session.dialog_shown())
    check(session.program.running(), "the program ended on Cancel")


def the_dialogs_close_box_works_as_cancel(session):
    main = session.main_window()
    session.click_start(main)
    session.dialog().close()
    poll("the dialog hiding on its close box", lambda: not session.dialog_shown())
    session.start_when_usable(main).close()
    poll("the dialog hiding on its close box", lambda: not session.dialog_shown())
    check(session.program.running(), "the program ended on the dialog's close box")


def the_main_window_cannot_be_closed_during_a_run(session):
    main = session.main_window()
    session.click_start(main)
    session.dialog()
    main.close()
    stays("the program ends or the dialog goes when the main window is closed during a run",
          lambda: session.program.running() and session.dialog_shown() and session.desktop.windows("MainForm"),
          duration=2)
    poll("the end of the run", lambda: not session.dialog_shown(), RUN_AT_MOST, interval=0.2)
    check(session.close_main_window(main) == 0, "the program did not exit with 0")


def the_keyboard_alone_starts_cancels_and_quits(session):
    main = session.main_window()
    main.focus()
    session.desktop.key("space")
    session.dialog().focus()
    session.desktop.key("Return")  # Cancel has the dialog's focus
    poll("the dialog hiding on Return", lambda: not session.dialog_shown())

    # The main window has the keyboard again, and once the cancelled run has
    # finished Start has its focus again: a key starts the next run. Until
    # then the main window takes no keys.
    def started():
        check(session.desktop.focused_window() == main.id, "the main window lost the keyboard focus")
        session.desktop.key("space")
        return desktop.poll_briefly(session.dialog_shown, 3)
    poll("Start taking a key after a cancelled run", started, RUN_AT_MOST, interval=0)
    session.dialog().focus()
    session.desktop.key("alt+F4")  # the close box, from the keyboard
    poll("the dialog hiding on Alt+F4", lambda: not session.dialog_shown())

    def closed():
        check(session.desktop.focused_window() == main.id, "the main window lost the keyboard focus")
        session.desktop.key("alt+F4")
        return desktop.poll_briefly(lambda: not session.program.running(), 3)
    poll("the program ending on Alt+F4", closed, RUN_AT_MOST, interval=0)
    check(session.program.exit_status() == 0, "the program did not exit with 0")


if __name__ == "__main__":
    desktop.main({function.__name__: function for function in (
        startup_shows_the_main_window_and_closing_it_ends_the_program,
        a_run_closes_the_dialog_by_itself_and_start_works_again,
        cancel_hides_the_dialog_at_once_and_gives_the_main_window_back,
        the_dialogs_close_box_works_as_cancel,
        the_main_window_cannot_be_closed_during_a_run,
        the_keyboard_alone_starts_cancels_and_quits,
    )})
