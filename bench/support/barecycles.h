#ifndef BARECYCLES_H
#define BARECYCLES_H

#include "benchclock.h"
#include "enabledchangelog.h"
#include "xwindowwatcher.h"

#include "baseline/barerun.h"

#include <chrono>
#include <optional>
#include <vector>

class ProgramDriver;
class QWidget;

// Start/Cancel cycles on the bare run, clicked through the X server as the
// driver clicks the program's, each moment taken where the desktop shows it
// as the driver takes the program's: the dialog's window as the watcher
// sees it, the main window enabled as Qt tells it, the bar's moves as it
// moves.
class BareCycles
{
public:
    // One cycle's moments. The dialog's moment after Start is the one the
    // cycles were told to wait for.
    struct Moments
    {
        BenchClock::time_point Started; // Start's release left for the server
        std::optional<BenchClock::time_point> Reached;
        BenchClock::time_point Cancelled; // Cancel's release left for the server
        std::optional<BenchClock::time_point> Hidden;
        std::optional<BenchClock::time_point> Unmapped;
        std::optional<BenchClock::time_point> Enabled;
        std::vector<BenchClock::time_point> Moves; // the bar's, oldest first
    };

    // Waits until the bare main window is on the screen. Each cycle waits
    // after Start until the bar has stepped and its dialog is "reached"
    // (shown, or drawn where the watcher watches what is drawn), each wait
    // at most "patience"; throws std::runtime_error when the main window
    // does not come up.
    BareCycles(ProgramDriver &driver, XWindowWatcher &watcher, XWindowWatcher::Seen reached,
               std::chrono::milliseconds patience);

    // Where a benchmark puts observers of its own.
    QWidget *CancelButton() { return m_run.CancelButton(); }

    // Start; once the dialog is reached, "beforeCancel" later Cancel; then
    // waits until the dialog is hidden, the main window enabled and the
    // worker ended. Throws std::runtime_error when a wait runs out.
    Moments Run(std::chrono::milliseconds beforeCancel);

private:
    std::optional<BenchClock::time_point> DialogChange(XWindowWatcher::Seen what, BenchClock::time_point after);

    ProgramDriver &m_driver;
    XWindowWatcher &m_watcher;
    XWindowWatcher::Seen m_reached;
    std::chrono::milliseconds m_patience;
    BareRun m_run;
    EnabledChangeLog m_enabled;
    bool m_stepped = false;
    std::vector<BenchClock::time_point> m_moves;
};

#endif
