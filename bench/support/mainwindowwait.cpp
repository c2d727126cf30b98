#include "mainwindowwait.h"

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Long enough for a start over a slow link; a launch that takes this long
// has failed.
constexpr auto Patience = 10s;

} // namespace

XWindowWatcher::Change RequireChange(const XWindowWatcher &watcher, xcb_window_t window, XWindowWatcher::Seen seen,
                                     BenchClock::time_point after, const char *what)
{
    const auto change = watcher.WaitForChange(window, seen, after, Patience);
    if (!change)
        throw std::runtime_error(what);
    return *change;
}

StartupMoments WaitForMainWindow(const XWindowWatcher &watcher, BenchClock::time_point launched)
{
    const XWindowWatcher::Change mapped = RequireChange(watcher, 0, XWindowWatcher::Seen::Shown, launched,
                                                        "the main window did not come up on the screen");
    const XWindowWatcher::Change drawn = RequireChange(watcher, mapped.Window, XWindowWatcher::Seen::Drawn, launched,
                                                       "the main window did not draw its Start button");
    return {mapped.Window, Milliseconds(mapped.At - launched), Milliseconds(drawn.At - launched)};
}
