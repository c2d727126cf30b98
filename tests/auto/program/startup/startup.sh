#!/usr/bin/env bash
# Starts the program on its own virtual desktop, as a user would:
#   1. with a broken dialog layout: one error box, no main window, status 1;
#   2. as shipped: the main window opens, closing it ends the program with 0;
#   3. on its command line: --help and --version answer without a display,
#      --help in the session's language, an unknown option gets one line
#      and status 2 and no window, and Qt's own options reach Qt.
# The desktop is a bare X display, as over ssh or in a container: there is
# no session bus, and the program must neither try to start one nor say
# anything about it. Both print nothing, which under the sanitizers also
# means that they leave no leak behind.
# Usage, on the virtual desktop in its bare mode, which also finds the
# windows by their titles:
#   desktop.py run --bare -- startup.sh DESKTOP.PY PROGRAM BROKEN_PROGRAM
set -euo pipefail

desktop=$1
program=$2
broken=$3
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "${TMPDIR:-/tmp}/startup-failure.png" &&
        echo "screenshot: ${TMPDIR:-/tmp}/startup-failure.png"
    exit 1
}

# Waits up to 10 s for a visible window whose title is exactly $1; prints its id.
window_named() {
    local ids
    ids=$("$desktop" find "$1" --wait 10) || return 1
    echo "${ids%%$'\n'*}"
}

# Waits up to 10 s for process $1 to end and sets $status to its exit
# status. It must run in this shell, the process's parent, to learn it.
wait_for_exit() {
    for _ in $(seq 100); do
        if ! kill -0 "$1" 2>/dev/null || [ "$(cut -d" " -f3 "/proc/$1/stat" 2>/dev/null)" = Z ]; then
            status=0
            wait "$1" || status=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# No session bus: no address, and no socket in the runtime folder. A
# dbus-launch of our own, found where none is installed, notes whether
# anything tried to start a bus; where one is installed, a bus it starts
# leaves its name on the X server.
[ -n "${DISPLAY:-}" ] || fail "no desktop to start the program on"
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "the desktop has a session bus: $DBUS_SESSION_BUS_ADDRESS"
[ -n "${XDG_RUNTIME_DIR:-}" ] && [ ! -e "$XDG_RUNTIME_DIR/bus" ] || fail "the runtime folder is not the desktop's own"
mkdir -m 700 "$work/bin"
printf '#!/bin/sh\necho "dbus-launch $*" >>"%s"\nexit 1\n' "$work/bus-starts.log" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"
export PATH=$work/bin:$PATH

# Fails unless the program whose stderr is in $1 printed nothing and started
# no session bus.
quiet_and_busless() {
    [ -s "$1" ] && fail "the program printed on stderr: $(cat "$1")"
    [ -s "$work/bus-starts.log" ] && fail "the program tried to start a session bus: $(cat "$work/bus-starts.log")"
    if xlsatoms 2>/dev/null | grep -q _DBUS_SESSION_BUS_SELECTION; then
        fail "the program started a session bus through the X server"
    fi
    return 0
}

# 3a. Answers that need no display: with none at all, Qt could not even start.
# In the C locale, whatever the caller's session speaks: the answer is in the
# user's language.
for row in "--help|0|^Usage: " "--version|0|^$(basename "$program") [0-9]+\.[0-9]+\.[0-9]+$"; do
    IFS='|' read -r option expected pattern <<<"$row"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL=C "$program" "$option" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$expected" ] || fail "$option ended with status $status, not $expected: $(cat "$work/err")"
    grep -Eq "$pattern" "$work/out" || fail "$option printed: $(cat "$work/out")"
    [ ! -s "$work/err" ] || fail "$option printed errors: $(cat "$work/err")"
    echo "PASS: $option answers with status $expected and needs no display"
done

# 3b. The help in the language the session names, from the program's
# catalogue as built beside it.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 \
    "$program" --help >"$work/out" 2>"$work/err" || fail "--help in German failed: $(cat "$work/err")"
grep -q -- "-h, --help  *Zeigt diese Hilfe an" "$work/out" || fail "--help in German printed: $(cat "$work/out")"
echo "PASS: --help answers in the session's language (LANG=de_DE.UTF-8)"

# 1. A broken layout stops start-up before any window opens.
"$broken" >"$work/broken.out" 2>"$work/broken.err" &
pid=$!
pids+=($pid)
box=$(window_named "$(basename "$broken")") || fail "no error box for the broken layout"
sleep 0.3
if "$desktop" find MainForm >/dev/null; then
    fail "the main window opened although start-up failed"
fi
xdotool windowactivate --sync "$box" key Return
wait_for_exit "$pid" || fail "the program did not end after its error box"
[ "$status" = 1 ] || fail "start-up failed but the status was $status, not 1"
quiet_and_busless "$work/broken.err"
echo "PASS: a broken layout shows one error box and ends with status 1"

# 2. The program as shipped opens its main window and ends with 0 when it is closed.
"$program" >"$work/program.out" 2>"$work/program.err" &
pid=$!
pids+=($pid)
main=$(window_named MainForm) || fail "the main window did not open"
xdotool windowactivate --sync "$main" key alt+F4
wait_for_exit "$pid" || fail "closing the main window did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status, not 0: $(cat "$work/program.err")"
quiet_and_busless "$work/program.err"
echo "PASS: closing the idle main window ends the program with status 0, quietly and with no session bus"

# 3b. An unknown option, on a display where a window could open: one line on
# standard error, status 2, and no window.
status=0
"$program" --bogus >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "--bogus ended with status $status, not 2"
[ "$(wc -l <"$work/err")" = 1 ] || fail "--bogus printed not one line: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "--bogus printed on standard output: $(cat "$work/out")"
if "$desktop" find MainForm >/dev/null; then
    fail "a window opened for an unknown option"
fi
echo "PASS: an unknown option gets one line on standard error, status 2 and no window"

# 3c. Qt's own options pass to Qt: the program starts with them.
"$program" -style Fusion -display "$DISPLAY" >"$work/program.log" 2>&1 &
pid=$!
pids+=($pid)
main=$(window_named MainForm) || fail "the main window did not open with Qt's options: $(cat "$work/program.log")"
xdotool windowactivate --sync "$main" key alt+F4
wait_for_exit "$pid" || fail "closing the main window did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status, not 0"
echo "PASS: with Qt's options the program starts as without"
