#ifndef FORMKIT_SESSIONBUS_H
#define FORMKIT_SESSIONBUS_H

// The desktop session's message bus, found the way libdbus finds it: its
// address in DBUS_SESSION_BUS_ADDRESS, or else the socket "bus" in the
// user's runtime folder (XDG_RUNTIME_DIR), which systemd's user session
// provides.
//
// Qt reaches for the session bus by itself as soon as a window is built: its
// accessibility bridge asks the bus where assistive technologies listen.
// With no bus, libdbus would fall back to starting one through the X server
// (dbus-launch --autolaunch), a bus that outlives the program where
// dbus-launch is installed, and that fails, and leaks, where it is not. A
// program on a display with no session bus runs without one instead, as it
// runs without assistive technologies.
namespace SessionBus {

// The event descriptor of Qt's D-Bus thread, which Qt's accessibility
// bridge starts as the first window is built, whether or not a bus answers.
constexpr int ThreadDescriptors = 1;

// What a session bus takes beside that: the connection to it and the one to
// the accessibility bus that Qt asks it for.
constexpr int ConnectionDescriptors = 2;

// Whether the session has a bus the program may use.
bool Exists();

// Before Qt starts, on the main thread alone: when there is no bus, makes
// every connection to the session bus fail at once instead of starting one.
void KeepFromAutolaunching();

// Before Qt starts, on the main thread alone: makes every connection to the
// session bus fail at once, as where there is none.
void Disable();

} // namespace SessionBus

#endif
