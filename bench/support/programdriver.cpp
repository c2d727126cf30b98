#include "programdriver.h"
#include "guiwait.h"
#include "xinput.h"
#include "xwindowwatcher.h"

#include "programforms.h"

#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/threads/thread.h"

#include <QProgressBar>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// How long a finger rests on the button: long enough for the window
// manager to let a press through before the release follows, as it would
// for a person's click.
constexpr auto ClickHold = 10ms;

xcb_window_t windowOf(const QWidget *widget)
{
    return static_cast<xcb_window_t>(widget->internalWinId());
}

} // namespace

ProgramDriver::ProgramDriver(XWindowWatcher &watcher, XInput &input) : m_watcher(watcher), m_input(input)
{
    m_watcher.SetListener([] { GuiWait::Poke(); });
    m_watcher.WatchNewWindows();

    ProgramForms::Create();
    m_mainEnabled = std::make_unique<EnabledChangeLog>(MainForm->Widget());
    auto *bar = qobject_cast<QProgressBar *>(WaitForm->ProgressBar1->Widget());
    m_barMoved = QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int position) {
        m_steps.push_back({BenchClock::now(), position});
        GuiWait::Poke();
    });

    const BenchClock::time_point shownAfter = BenchClock::now();
    ProgramForms::ShowMainWindow();
    const bool shown = GuiWait::Until(
        [&] {
            return m_watcher.FirstChange(windowOf(MainForm->Widget()), XWindowWatcher::Seen::Shown, shownAfter)
                .has_value();
        },
        10s);
    if (!shown)
        throw std::runtime_error("the main window did not come up on the screen");
    // The frame's size comes after the map and the form fits itself to it.
    GuiWait::For(300ms);
}

ProgramDriver::~ProgramDriver()
{
    QObject::disconnect(m_barMoved);
    m_watcher.SetListener({});
    m_mainEnabled.reset();
}

BenchClock::time_point ProgramDriver::ClickStart()
{
    return Click(MainForm->Button1->Widget());
}

BenchClock::time_point ProgramDriver::ClickCancel()
{
    return Click(WaitForm->Button1->Widget());
}

std::optional<BenchClock::time_point> ProgramDriver::MainEnabledAfter(BenchClock::time_point after) const
{
    return m_mainEnabled->First(true, after);
}

std::optional<BenchClock::time_point> ProgramDriver::DialogShownAfter(BenchClock::time_point after) const
{
    return DialogChange(XWindowWatcher::Seen::Shown, after);
}

std::optional<BenchClock::time_point> ProgramDriver::DialogDrawnAfter(BenchClock::time_point after) const
{
    return DialogChange(XWindowWatcher::Seen::Drawn, after);
}

std::optional<BenchClock::time_point> ProgramDriver::DialogHiddenAfter(BenchClock::time_point after) const
{
    return DialogChange(XWindowWatcher::Seen::Hidden, after);
}

std::optional<BenchClock::time_point> ProgramDriver::DialogUnmappedAfter(BenchClock::time_point after) const
{
    return DialogChange(XWindowWatcher::Seen::Unmapped, after);
}

std::size_t ProgramDriver::StepsAfter(BenchClock::time_point after) const
{
    return static_cast<std::size_t>(
        std::count_if(m_steps.begin(), m_steps.end(), [after](Step step) { return step.At > after; }));
}

void ProgramDriver::ClearLog()
{
    m_steps.clear();
    m_mainEnabled->Clear();
    m_watcher.ClearChanges();
}

bool ProgramDriver::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    const BenchClock::time_point deadline = BenchClock::now() + timeout;
    if (!GuiWait::Until([] { return MainForm->Enabled.Value(); }, timeout))
        return false;
    // The worker ends right after its last synchronized call and touches no
    // form on the way out, so this wait is short and needs no event loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now());
    return TThread::WaitForAll(std::max(left, std::chrono::milliseconds(0)));
}

std::optional<BenchClock::time_point> ProgramDriver::DialogChange(XWindowWatcher::Seen what,
                                                                  BenchClock::time_point after) const
{
    return WindowChangeAfter(m_watcher, WaitForm->Widget(), what, after);
}

std::optional<BenchClock::time_point> WindowChangeAfter(const XWindowWatcher &watcher, const QWidget *window,
                                                        XWindowWatcher::Seen what, BenchClock::time_point after)
{
    const xcb_window_t id = windowOf(window);
    if (!id)
        return std::nullopt;
    const auto change = watcher.FirstChange(id, what, after);
    return change ? std::optional(change->At) : std::nullopt;
}

BenchClock::time_point ProgramDriver::Click(QWidget *widget)
{
    const QPoint center = widget->mapTo(widget->window(), widget->rect().center());
    m_input.MoveTo(windowOf(widget->window()), center.x(), center.y());
    GuiWait::For(ClickHold);
    m_input.PressButton();
    GuiWait::For(ClickHold);
    return m_input.ReleaseButton();
}
