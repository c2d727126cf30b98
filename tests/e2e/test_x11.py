"""The installed program on an X11 desktop, driven with the mouse and the
keyboard through the X server and the window manager."""

import configparser
import glob
import os
import time

import pytest

import taskbar
import xtracelog
from desktop import RUN_AT_LEAST, RUN_AT_MOST, SETTLED_AFTER, Program, Session, Window, holds_for, true_within, wait_for
from onscreen import bar_steps_on_screen


def centre(rectangle):
    x, y, width, height = rectangle
    return (x + width / 2, y + height / 2)



def designed_inside(session):
    """The dialog's inside, width and height, as its layout gives it."""
    wait_form = session.forms["TWAITFORM"]
    return (wait_form.integer("WaitForm", "ClientWidth"), wait_form.integer("WaitForm", "ClientHeight"))


def installed_entries(program_path):
    """The desktop entries installed beside the program, each as its ID
    (the file's name without .desktop) and its fields."""
    prefix = os.path.dirname(os.path.dirname(program_path))
    entries = {}
    for path in glob.glob(os.path.join(prefix, "share", "applications", "*.desktop")):
        fields = configparser.ConfigParser(interpolation=None)
        fields.optionxform = str
        fields.read(path, encoding="utf-8")
        entries[os.path.basename(path).removesuffix(".desktop")] = dict(fields["Desktop Entry"])
    return entries


def assert_matches_its_launcher(window, program_path):
    """A shell that matches an X11 window to its launcher by WM_CLASS (the
    entry's StartupWMClass, or else the entry's ID, against the class or
    the instance) finds the installed program's entry for the window."""
    names = window.window_class()
    assert names is not None and len(names) == 2, f"the window's WM_CLASS is not an instance and a class: {names}"
    instance, window_class = names
    entries = installed_entries(program_path)
    ours = {entry_id: fields for entry_id, fields in entries.items()
            if fields.get("Exec", "").split()[:1] == [os.path.basename(program_path)]}
    assert ours, f"no installed desktop entry starts the program: {sorted(entries)}"
    for entry_id, fields in ours.items():
        wanted = fields.get("StartupWMClass", entry_id)
        assert wanted in (window_class, instance), (f"the window's WM_CLASS {names} does not match the entry "
                                                    f"{entry_id}.desktop, which asks for '{wanted}'")


def wait_until_centred(dialog, main):
    """Watches the dialog's place from outside from about its map on until
    it settles: centred over the main window, both with their frames,
    within a pixel. On the way the program may correct the place once, where
    the window manager announced the dialog's frame only as it framed it,
    but by no more than that frame is wide: a user sees no jump."""
    places = []  # each place seen, and when it was first seen

    def settled():
        place = dialog.frame()
        if not places or places[-1][0] != place:
            places.append((place, time.monotonic()))
        (dx, dy), (mx, my) = centre(place), centre(main.frame())
        return abs(dx - mx) <= 1 and abs(dy - my) <= 1 and time.monotonic() - places[-1][1] >= SETTLED_AFTER
    try:
        wait_for("the dialog centred over the main window", settled, interval=0.02)
    except TimeoutError:
        raise AssertionError(f"the dialog is not centred over the main window: {dialog.frame()} over "
                              f"{main.frame()}, after {[place for place, _ in places]}") from None
    seen = [place for place, _ in places]
    assert len(seen) <= 2, f"the dialog moved more than once after it was shown: {seen}"
    if len(seen) == 2:
        (x0, y0, _, _), (x1, y1, _, _) = seen
        jump = max(abs(x1 - x0), abs(y1 - y0))
        assert jump <= max(dialog.extents()), f"the dialog jumped by {jump} px after it was shown: {seen}"


def test_startup_shows_the_main_window_and_closing_it_ends_the_program(session, program_path):
    main = session.main_window_in_place()
    assert not session.dialog_shown(), "the dialog is on screen before Start"
    assert_matches_its_launcher(main, program_path)
    # The program's own 32 px icon, and the larger ones that the title bar
    # and a task bar of up to 64 px take at twice the density.
    icons = main.icon_sizes()
    for size in (32, 48, 64, 128):
        assert (size, size) in icons, f"the main window has no {size}x{size} icon, only {icons}"
    status = session.close_main_window(main)
    assert status == 0, f"exit status {status} after closing the main window"


# What the program asks of the X server to learn the window manager's
# frames: the atoms it names them by, the root's list of what the window
# manager does, a window's announced frame and the root window.
FRAME_QUESTIONS = ("_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED", "GetGeometry")


def traced_start_up(processes, scratch, desktop, program_path, forms):
    """The program started under xtrace, which logs every request and reply
    on its way, until its main window is in place; then closed. Returns the
    log's lines."""
    trace_path = os.path.join(scratch, "program.xtrace")
    with Program(processes, desktop, program_path, os.path.join(scratch, "program.log"), {"LANG": "C.UTF-8"},
                 wrapper=xtracelog.command(desktop.env["DISPLAY"], trace_path)) as program:
        session = Session(desktop, program, forms)
        main = session.main_window_in_place()
        lines = xtracelog.parse(trace_path)
        assert session.close_main_window(main) == 0
    return lines


def test_the_main_window_is_mapped_without_waiting_for_an_answer_about_frames(processes, scratch, desktop,
                                                                                program_path, forms):
    """Up to the main window's map the program waits for no answer to what
    it asks about frames: each such wait is one round trip more before the
    window shows on a remote display."""
    lines = traced_start_up(processes, scratch, desktop, program_path, forms)
    mapped = xtracelog.find(lines, 0, lambda line: line.kind == "request" and line.opcode() == "MapWindow")
    # Qt itself reads the atoms and the window manager's list as it starts;
    # the program's own questions come after Qt's, from the last interning
    # of the frame request's atom on.
    asked = max(index for index, line in enumerate(lines[:mapped])
                if line.opcode() == "InternAtom" and "'_NET_REQUEST_FRAME_EXTENTS'" in line.what)
    waited = [line.what for line in xtracelog.awaited(lines[asked:mapped])
              if any(question in line.what for question in FRAME_QUESTIONS)]
    assert not waited, "before its map the program waited for the X server's answer to:\n" + "\n".join(waited)


def test_the_main_windows_first_content_goes_out_before_it_asks_to_be_activated(processes, scratch, desktop,
                                                                                   program_path, forms):
    """The program asks the window manager to activate its main window only
    once the window's first content is out: asked between the map and the
    first paint, the activation and what Qt reads as the window takes the
    focus hold that content back by several round trips."""
    lines = traced_start_up(processes, scratch, desktop, program_path, forms)
    _, painted = xtracelog.mapped_then_painted(lines, 0)
    activations = [line.what for line in lines[:painted]
                   if line.kind == "request" and line.opcode() == "SendEvent" and "_NET_ACTIVE_WINDOW" in line.what]
    assert not activations, "asked to be activated before its first content:\n" + "\n".join(activations)


def test_the_main_window_is_fitted_to_its_frame_in_one_request(processes, scratch, desktop, program_path, forms):
    """Once the window manager has framed the main window, the window takes
    the place and the inside size that its designed outer bounds leave it
    in one request: on screen, each request is answered by a notice of the
    new geometry, and Qt waits on the X server at each to read the frame
    again, one round trip more before the first content on a remote
    display."""
    lines = traced_start_up(processes, scratch, desktop, program_path, forms)
    mapped, painted = xtracelog.mapped_then_painted(lines, 0)
    main = lines[mapped].target()
    fits = [line.what for line in lines[mapped:painted] if line.kind == "request"
            and line.opcode() == "ConfigureWindow" and line.target() == main and "width=" in line.what]
    assert len(fits) <= 1, "the main window was fitted in more than one request:\n" + "\n".join(fits)
    hints = [line.what for line in lines[mapped:painted] if line.kind == "request"
             and line.opcode() == "ChangeProperty" and line.target() == main and "WM_NORMAL_HINTS" in line.what]
    assert len(hints) <= 1, "the main window's size hints were written more than once:\n" + "\n".join(hints)


def traced_first_dialog(processes, scratch, desktop, program_path, forms):
    """The program started under xtrace until its dialog, shown by Start for
    the first time, is centred over the main window; then cancelled and
    closed. Returns the log's lines."""
    trace_path = os.path.join(scratch, "program.xtrace")
    with Program(processes, desktop, program_path, os.path.join(scratch, "program.log"), {"LANG": "C.UTF-8"},
                 wrapper=xtracelog.command(desktop.env["DISPLAY"], trace_path)) as program:
        session = Session(desktop, program, forms)
        main = session.main_window_in_place()
        session.click_start(main)
        dialog = session.dialog()
        wait_until_centred(dialog, main)
        lines = xtracelog.parse(trace_path)
        session.cancel_and_close(dialog, main)
    return lines


def test_the_dialog_is_put_in_its_place_once_before_its_first_map(processes, scratch, desktop, program_path,
                                                                   forms):
    """Shown for the first time, the dialog goes to its place in one request
    before its map: a window never mapped is where Qt put it, and Qt waits
    for the X server at each notice of a move that the window manager has
    carried out, one round trip more before the dialog shows."""
    lines = traced_first_dialog(processes, scratch, desktop, program_path, forms)
    _, content = xtracelog.mapped_then_painted(lines, 0)
    start, _ = xtracelog.released(lines, content)
    mapped, _ = xtracelog.mapped_then_painted(lines, start)
    dialog = lines[mapped].target()
    moves = [line.what for line in lines[start:mapped] if line.kind == "request"
             and line.opcode() == "ConfigureWindow" and line.target() == dialog and "{x=" in line.what]
    assert len(moves) <= 1, "the dialog was moved more than once before its map:\n" + "\n".join(moves)


def test_a_run_closes_the_dialog_by_itself_and_start_works_again(session, program_path):
    main = session.main_window_in_place()
    session.click_start(main)
    dialog = session.dialog()
    shown = time.monotonic()
    wait_until_centred(dialog, main)
    placed = dialog.frame()
    types = dialog.atom_names("_NET_WM_WINDOW_TYPE") or []
    assert types[:1] == ["_NET_WM_WINDOW_TYPE_DIALOG"], f"the dialog is not a dialog: its types are {types}"
    assert_matches_its_launcher(dialog, program_path)
    assert dialog.transient_for() == main.id, "the dialog does not belong to the main window"

    wait_for("the dialog closing by itself", lambda: not session.dialog_shown(), RUN_AT_MOST, interval=0.2)
    lasted = time.monotonic() - shown
    assert lasted >= RUN_AT_LEAST, f"the run ended after {lasted:.1f} s, not after about ten"
    assert session.desktop.windows("MainForm"), "the main window went with the dialog"

    session.click_start(main)
    again = session.dialog()
    wait_for("the dialog opening where it was, not centred anew", lambda: again.frame() == placed)
    session.cancel_and_close(again, main, RUN_AT_MOST)


def test_cancel_hides_the_dialog_at_once_and_gives_the_main_window_back(session):
    main = session.main_window_in_place()
    session.click_start(main)
    session.cancel(session.dialog())
    session.cancel(session.start_when_usable(main))
    assert session.program.running(), "the program ended on Cancel"


def test_the_dialogs_close_box_works_as_cancel(session):
    main = session.main_window_in_place()
    session.click_start(main)
    session.dialog().close()
    wait_for("the dialog hiding on its close box", lambda: not session.dialog_shown())
    session.start_when_usable(main).close()
    wait_for("the dialog hiding on its close box", lambda: not session.dialog_shown())
    assert session.program.running(), "the program ended on the dialog's close box"


def test_the_main_window_cannot_be_closed_during_a_run(session):
    main = session.main_window_in_place()
    session.click_start(main)
    dialog = session.dialog()
    main.close()
    # The same two windows stay, neither of them mapped anew.
    holds_for("the program ends or a window goes when the main window is closed during a run",
              lambda: session.program.running() and dialog.id in session.desktop.windows("WaitForm")
              and main.id in session.desktop.windows("MainForm"), duration=2)
    wait_for("the end of the run", lambda: not session.dialog_shown(), RUN_AT_MOST, interval=0.2)
    assert session.close_main_window(main) == 0, "the program did not exit with 0"


def test_the_keyboard_alone_starts_cancels_and_quits(session):
    main = session.main_window_in_place()
    main.focus()
    session.desktop.key("Escape")  # a main window is not dismissed
    holds_for("the program ends or opens the dialog on Escape in the main window",
              lambda: session.program.running() and not session.dialog_shown(), duration=1)
    # A dialog opened from the keyboard takes the keyboard over by itself,
    # once the window manager has it on screen: the user goes on typing.
    session.desktop.key("space")
    session.dialog().wait_for_focus()
    session.desktop.key("Return")  # Cancel has the dialog's focus
    wait_for("the dialog hiding on Return", lambda: not session.dialog_shown())

    # The main window has the keyboard again, and once the cancelled run has
    # finished Start has its focus again: a key starts the next run. Until
    # then the main window takes no keys, Escape included. The window
    # manager hands the keyboard back a moment after the dialog has gone
    # (icewm after its own round of events): from then on the main window
    # keeps it.
    def started():
        assert session.desktop.focused_window() == main.id, "the main window lost the keyboard focus"
        session.desktop.key("Escape", "space")
        assert session.program.running(), "the program ended on Escape in the main window"
        return true_within(session.dialog_shown, 3)
    # Space again, on Cancel; Escape, as Cancel; the window manager's key
    # for the close box (Alt+F4, or i3's own).
    close_key = session.desktop.close_key
    for key in ("space", "Escape", close_key):
        main.wait_for_focus()
        wait_for("Start taking a key after a cancelled run", started, RUN_AT_MOST, interval=0)
        session.dialog().wait_for_focus()
        session.desktop.key(key)
        wait_for(f"the dialog hiding on {key}", lambda: not session.dialog_shown())

    def closed():
        assert session.desktop.focused_window() == main.id, "the main window lost the keyboard focus"
        session.desktop.key(close_key)
        return true_within(lambda: not session.program.running(), 3)
    main.wait_for_focus()
    wait_for(f"the program ending on {close_key}", closed, RUN_AT_MOST, interval=0)
    assert session.program.exit_status() == 0, "the program did not exit with 0"


def the_programs_windows(session):
    """The program's windows on screen, found by its process, not by their
    titles."""
    return [Window(session.desktop, wid) for wid in session.desktop.windows(pid=session.program.pid())]


def test_the_windows_carry_their_titles_and_their_designed_sizes(session):
    # The main window's design gives its outer rectangle, the window
    # manager's frame included.
    main = session.main_window_in_place()
    assert [window.title() for window in the_programs_windows(session)] == ["MainForm"], \
        "the program's one window is not titled MainForm"

    session.click_start(main)
    session.dialog()
    dialog, = (window for window in the_programs_windows(session) if window.id != main.id)
    assert dialog.title() == "WaitForm", f"the dialog's title is {dialog.title()!r}, not WaitForm"
    # The dialog's design gives its inside.
    designed = designed_inside(session)
    try:
        wait_for("the dialog's inside at {}x{}".format(*designed), lambda: dialog.geometry()[2:] == designed)
    except TimeoutError:
        raise AssertionError("the dialog's inside is {}x{}, not {}x{}".format(*dialog.geometry()[2:], *designed)) \
            from None
    session.cancel_and_close(dialog, main, RUN_AT_MOST)


# The user's size and place for the main window, as every Qt program takes
# them: its inside 300x200, its frame's corner at 150,100 on the 1024x768
# screen, in place of the 461x299 at 199,160 that its layout gives.
@pytest.mark.parametrize("program_arguments", [("-qwindowgeometry", "300x200+150+100"),
                                               ("-geometry", "300x200+150+100")],
                         ids=["qwindowgeometry", "geometry"])
def test_the_main_window_opens_at_the_geometry_on_the_command_line(session):
    if session.desktop.tiles:
        pytest.skip(f"{session.desktop.window_manager} tiles the main window, whatever its program asks")
    main = session.main_window()
    since = []  # when the window was first seen so, since it last was not

    def settled_there():
        x, y, _, _ = main.frame()
        if (x, y, *main.geometry()[2:]) != (150, 100, 300, 200):
            since.clear()
            return False
        since[:] = since or [time.monotonic()]
        return time.monotonic() - since[0] >= SETTLED_AFTER
    try:
        wait_for("the main window at 150,100 with its inside 300x200", settled_there, interval=0.02)
    except TimeoutError:
        raise AssertionError(f"the main window's frame is at {main.frame()[:2]} and its inside "
                             f"{main.geometry()[2:]}, not at 150,100 and 300x200") from None
    assert session.close_main_window(main) == 0


def test_the_bar_on_screen_fills_by_one_twentieth_per_step(session):
    main = session.main_window_in_place()
    # Timed from before the click: the click's tools may return well after
    # the program has taken it, and a clock started then would find the
    # bar ahead of its time.
    clicked = time.monotonic()
    session.click_start(main)
    dialog = session.dialog()
    first = wait_for("the bar's fill on screen", lambda: bar_steps_on_screen(session, dialog), RUN_AT_MOST)
    taken = time.monotonic() - clicked
    # Step n comes no sooner than (n - 1) pauses of 500 ms after Start.
    assert first <= 1 + taken / 0.5, f"the bar shows {first} of 20 steps {taken:.1f} s after Start"
    assert first < 20 or taken >= 9.5, "the bar shows the whole run before its time"
    def grown():
        steps = bar_steps_on_screen(session, dialog)
        return steps if steps > first else None
    second = wait_for("the bar's fill growing on screen", grown, RUN_AT_MOST)
    assert second <= 20, f"the bar shows {second} of 20 steps"
    session.cancel_and_close(dialog, main, RUN_AT_MOST)


def test_the_dialog_reopens_where_the_user_moved_it(session):
    main = session.main_window_in_place()
    session.click_start(main)
    dialog = session.dialog()
    wait_until_centred(dialog, main)

    # Moved by the user, through the window manager, far from the centre.
    # The window asks for static gravity, as Qt's windows do: some window
    # managers put its inside at the place asked for (kwin), others its
    # frame's corner (openbox).
    dialog.move(40, 480)
    readings = []

    def settled():
        # The run closes the dialog by itself after 10 s; what is read after
        # that is no longer the place it was moved to.
        assert session.dialog_shown(), "the run ended before the dialog was seen where it was moved to"
        inside, outer = dialog.geometry(), dialog.frame()
        readings.append(outer)
        near = any(abs(x - 40) <= 2 and abs(y - 480) <= 2 for x, y in (inside[:2], outer[:2]))
        return len(readings) >= 2 and readings[-1] == readings[-2] and near
    wait_for("the dialog at the place it was moved to", settled)
    moved = readings[-1]

    session.cancel(dialog)
    again = session.start_when_usable(main, RUN_AT_MOST)
    try:
        wait_for("the dialog reopening where it was moved to", lambda: again.frame() == moved)
    except TimeoutError:
        raise AssertionError(f"the dialog reopened at {again.frame()}, not where it was moved to: {moved}") from None
    holds_for("the dialog staying where it was moved to", lambda: again.frame() == moved, duration=1)
    session.cancel_and_close(again, main, RUN_AT_MOST)


def test_the_task_bar_follows_the_run_and_cancel_takes_it_off_at_once(session):
    main = session.main_window_in_place()
    entry = taskbar.app_uri_of(session.program.path)
    with taskbar.Monitor(session.desktop.env) as monitor:
        session.click_start(main)
        session.dialog()
        wait_for("the dialog closing by itself", lambda: not session.dialog_shown(), RUN_AT_MOST, interval=0.2)
        wait_for("the progress taken off the task bar", lambda: any(u.hidden for u in monitor.updates(entry)))
        taskbar.check_a_whole_run(monitor.updates(entry))

        heard = len(monitor.updates(entry))
        dialog = session.start_when_usable(main, RUN_AT_MOST)
        wait_for("the run's third step on the task bar",
                 lambda: sum(1 for u in monitor.updates(entry)[heard:] if u.visible) >= 4, RUN_AT_MOST)
        before = time.time()
        session.click_cancel(dialog)
        clicked = time.time()
        hidden = wait_for("the progress taken off the task bar on Cancel",
                          lambda: next((u for u in monitor.updates(entry)[heard:] if u.hidden), None))
        assert hidden.at - clicked < 0.1, f"the progress left the task bar {hidden.at - clicked:.3f} s after Cancel"
        assert hidden.at >= before, "the progress left the task bar before Cancel"

        # The cancelled run's remaining steps stay off the task bar: the
        # next thing it shows is the next run's empty bar.
        after_cancel = len(monitor.updates(entry))
        again = session.start_when_usable(main, RUN_AT_MOST)
        shown = wait_for("the next run on the task bar",
                         lambda: next((u for u in monitor.updates(entry)[after_cancel:] if u.visible), None))
        assert shown.properties.get("progress") == 0.0, f"the cancelled run showed {shown} on the task bar"
    session.cancel_and_close(again, main, RUN_AT_MOST)


def hidden_by_the_program(window):
    """The program has hidden the window and the window manager has let it
    go: no state for it, or (fluxbox, for a window hidden while minimised)
    the last one left behind on a window handed back to the root."""
    if window.state() == "Withdrawn":
        return True
    return window.parent() == window.desktop.root.id and not window.viewable()


def on_screen(window):
    """The window is there for the user to see: mapped, not minimised."""
    return window.viewable() and window.state() == "Normal"


# Window managers that keep no window minimised (a tiling one hides a
# window on another workspace instead): a user cannot get the case.
NO_MINIMISING = {"i3"}


def minimise(window):
    """Minimises the window as its user would. Some window managers (mutter,
    icewm) refuse to minimise a dialog without a minimise box, and say so
    in the actions they list for it: there a user cannot get the case."""
    if window.desktop.window_manager in NO_MINIMISING:
        pytest.skip(f"{window.desktop.window_manager} minimises no window")
    window.minimise()
    if true_within(lambda: window.state() == "Iconic", 5):
        return
    allowed = window.atom_names("_NET_WM_ALLOWED_ACTIONS")
    if allowed is not None and "_NET_WM_ACTION_MINIMIZE" not in allowed:
        pytest.skip(f"the window manager allows no minimising of window {window.id}: {allowed}")
    wait_for(f"window {window.id} minimised", lambda: window.state() == "Iconic")


# Some window managers minimise the main window along with the dialog that
# belongs to it (openbox), others the dialog along with the main window
# (icewm).
@pytest.mark.parametrize("minimised", ["dialog", "main"])
def test_a_window_minimised_mid_run_comes_back_by_the_next_start(session, minimised):
    """The run that a minimised window interrupted ends in Idle with the main
    window back on screen; the next Start opens its dialog on screen too."""
    main = session.main_window_in_place()
    session.click_start(main)
    dialog = session.dialog()
    # Minimised as a user does it, once the dialog is seen in its place: no
    # user asks for it while the window manager is still placing it.
    wait_until_centred(dialog, main)
    minimise(dialog if minimised == "dialog" else main)

    wait_for("the end of the run, with the dialog hidden and the main window on screen",
             lambda: hidden_by_the_program(dialog) and on_screen(main), RUN_AT_MOST, interval=0.2)
    again = session.start_when_usable(main, RUN_AT_MOST)
    assert again.id == dialog.id, "the next Start opened another dialog"
    wait_for("the next run's dialog on screen", lambda: on_screen(again))
    assert on_screen(main), "the main window went off screen with the next Start"
    session.cancel_and_close(again, main, RUN_AT_MOST)
