#ifndef PROGRAMDRIVER_H
#define PROGRAMDRIVER_H

#include "benchclock.h"
#include "enabledchangelog.h"
#include "xwindowwatcher.h"

#include <QMetaObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class XInput;

// The program as start-up leaves it (both forms created, the main window
// on the screen), used as its user would use it: clicks go through the X
// server to the real buttons, and the moments that the benchmarks measure
// are taken where the desktop shows them: a window mapped or unmapped as the
// server reports it, the main window enabled as Qt tells it, each step as
// the bar moves.
class ProgramDriver
{
public:
    struct Step
    {
        BenchClock::time_point At;
        int Position;
    };

    // Creates the two forms in start-up's order and shows the main window;
    // throws std::runtime_error when it does not come up on the screen.
    ProgramDriver(XWindowWatcher &watcher, XInput &input);
    ~ProgramDriver();

    ProgramDriver(const ProgramDriver &) = delete;
    ProgramDriver &operator=(const ProgramDriver &) = delete;

    // Returns the moment the click's release left for the server.
    BenchClock::time_point ClickStart();
    BenchClock::time_point ClickCancel();
    // A click on any widget on the screen, the same way.
    BenchClock::time_point Click(QWidget *widget);

    std::optional<BenchClock::time_point> MainEnabledAfter(BenchClock::time_point after) const;
    std::optional<BenchClock::time_point> DialogShownAfter(BenchClock::time_point after) const;
    // The dialog's content on the screen, where the watcher watches what is
    // drawn.
    std::optional<BenchClock::time_point> DialogDrawnAfter(BenchClock::time_point after) const;
    std::optional<BenchClock::time_point> DialogHiddenAfter(BenchClock::time_point after) const;
    // The dialog's own window unmapped, before the window manager takes its
    // frame away.
    std::optional<BenchClock::time_point> DialogUnmappedAfter(BenchClock::time_point after) const;

    // The bar's moves, oldest first.
    const std::vector<Step> &Steps() const { return m_steps; }
    std::size_t StepsAfter(BenchClock::time_point after) const;

    // Forgets the moments kept so far, so that a long series of runs keeps
    // no more than one run's worth.
    void ClearLog();

    // Waits until the run is over: the main window enabled again and the
    // worker gone; false when that did not happen in time.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

private:
    std::optional<BenchClock::time_point> DialogChange(XWindowWatcher::Seen what, BenchClock::time_point after) const;

    XWindowWatcher &m_watcher;
    XInput &m_input;
    std::unique_ptr<EnabledChangeLog> m_mainEnabled;
    std::vector<Step> m_steps;
    QMetaObject::Connection m_barMoved;
};

// The first change of that kind to a widget's window after a moment, as the
// watcher saw it; none while the widget has no window of its own on the
// server, as a dialog before its first show.
std::optional<BenchClock::time_point> WindowChangeAfter(const XWindowWatcher &watcher, const QWidget *window,
                                                        XWindowWatcher::Seen what, BenchClock::time_point after);

#endif
