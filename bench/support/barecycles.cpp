/*
 * Clicks the bare run through Start/Cancel cycles and collects the moment of each visible result.
 * The driver sends the clicks; the results come back through the watcher's window changes, the log
 * of the main window's enabling and a handler on the bar's value. Run clears all three before it
 * clicks, then waits on conditions over them.
 */
#include "barecycles.h"
#include "guiwait.h"
#include "programdriver.h"

#include <QProgressBar>

#include <stdexcept>

namespace {

// The frame's size comes after the map and the window fits itself to it.
constexpr auto Settle = std::chrono::milliseconds(300);

} // namespace

BareCycles::BareCycles(ProgramDriver &driver, XWindowWatcher &watcher, XWindowWatcher::Seen reached,
                       std::chrono::milliseconds patience)
    : m_driver(driver),
      m_watcher(watcher),
      m_reached(reached),
      m_patience(patience),
      m_enabled(m_run.MainWindow())
{
    QObject::connect(m_run.Bar(), &QProgressBar::valueChanged, m_run.MainWindow(), [this](int position) {
        m_moves.push_back(BenchClock::now());
        // A change to 0 is kept as a move but is no step: for the values 0, 1 the flag turns true
        // at the second.
        m_stepped = m_stepped || position > 0;
        GuiWait::Poke();
    });
    if (!GuiWait::Until(
            [&] {
                // The empty time is the clock's epoch, so a showing that came before this wait
                // began counts too.
                return WindowChangeAfter(m_watcher, m_run.MainWindow(), XWindowWatcher::Seen::Shown, {}).has_value();
            },
            m_patience))
        throw std::runtime_error("the bare main window did not come up on the screen");
    GuiWait::For(Settle);
}

BareCycles::Moments BareCycles::Run(std::chrono::milliseconds beforeCancel)
{
    // Cleared before the click, since clearing after it could lose a quick change of this cycle.
    m_watcher.ClearChanges();
    m_enabled.Clear();
    m_stepped = false;
    m_moves.clear();
    Moments moments;
    moments.Started = m_driver.Click(m_run.StartButton());
    // The first step and the dialog may come in either order, so both are asked for.
    if (!GuiWait::Until([&] { return m_stepped && DialogChange(m_reached, moments.Started); }, m_patience))
        throw std::runtime_error(m_reached == XWindowWatcher::Seen::Drawn
                                     ? "Start did not bring up the bare dialog drawn"
                                     : "Start did not bring up the bare dialog");
    moments.Reached = DialogChange(m_reached, moments.Started);
    GuiWait::For(beforeCancel);

    moments.Cancelled = m_driver.Click(m_run.CancelButton());
    const auto over = [&] {
        // Waiting for the worker as well keeps the next cycle from starting while this one's still
        // runs.
        return DialogChange(XWindowWatcher::Seen::Hidden, moments.Cancelled) && m_enabled.First(true, moments.Cancelled)
               && m_run.WorkerDone();
    };
    if (!GuiWait::Until(over, m_patience))
        throw std::runtime_error("Cancel did not hide the bare dialog and give its main window back");
    moments.Hidden = DialogChange(XWindowWatcher::Seen::Hidden, moments.Cancelled);
    // The wait above does not ask for the unmapping, so this may be empty.
    moments.Unmapped = DialogChange(XWindowWatcher::Seen::Unmapped, moments.Cancelled);
    moments.Enabled = m_enabled.First(true, moments.Cancelled);
    moments.Moves = m_moves;
    return moments;
}

std::optional<BenchClock::time_point> BareCycles::DialogChange(XWindowWatcher::Seen what, BenchClock::time_point after)
{
    return WindowChangeAfter(m_watcher, m_run.Dialog(), what, after);
}
