#ifndef MAINWINDOWWAIT_H
#define MAINWINDOWWAIT_H

#include "benchclock.h"
#include "xwindowwatcher.h"

// How a launched program's main window came up, in milliseconds since the
// launch: on the screen, and with its content drawn where the watcher
// watches it.
struct StartupMoments
{
    xcb_window_t Window = 0;
    double MappedMs = 0;
    double DrawnMs = 0;
};

// The watcher's first change of that kind after a moment, waited for without
// an event loop; throws std::runtime_error with "what" when none came.
XWindowWatcher::Change RequireChange(const XWindowWatcher &watcher, xcb_window_t window, XWindowWatcher::Seen seen,
                                     BenchClock::time_point after, const char *what);

// Waits for the first new window after the launch to be shown and drawn;
// throws std::runtime_error when it is not.
StartupMoments WaitForMainWindow(const XWindowWatcher &watcher, BenchClock::time_point launched);

#endif
