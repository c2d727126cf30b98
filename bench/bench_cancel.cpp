// How fast Cancel answers, and whether runs leave memory behind: from the
// Cancel click until the dialog is gone from the screen, and until the main
// window is enabled again once the remaining updates have run back to back;
// each beside the same click on the dialog of a run on bare Qt
// (bench/baseline/barerun.*) under the same window manager, the two turn
// about; and the resident memory before and after a long series of
// Start/Cancel cycles.
//
// Everything runs through the real program: its forms, its worker, clicks
// through the X server, the dialog's unmapping as the server reports it.

#include "support/barecycles.h"
#include "support/benchmain.h"
#include "support/guiwait.h"
#include "support/mousereleaselog.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include "WaitUnit.h"

#include "formkit/application/application.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Cycle
{
    double HiddenMs = 0;
    double EnabledMs = 0;
    // Where the time to hidden goes: the click's way through the server to
    // the dialog, the dialog's work until it unmaps its window, and the
    // window manager's until it takes the frame away.
    double ReleaseSeenMs = 0;
    double UnmappedMs = 0;
    // Where the time to enabled goes, as the bar shows it on each side: from
    // the click to the first update after it, the remaining updates back to
    // back (from the first one's move to the last one's), and from the last
    // one's move to the main window enabled.
    double FirstUpdateMs = 0;
    double UpdatesMs = 0;
    double CompletionMs = 0;
};

// Splits the time to enabled at the bar's moves after the click.
void splitAtUpdates(Cycle &cycle, BenchClock::time_point cancelled, const std::vector<BenchClock::time_point> &moves)
{
    const auto first = std::find_if(moves.begin(), moves.end(),
                                    [&](BenchClock::time_point at) { return at > cancelled; });
    if (first == moves.end())
        return;
    cycle.FirstUpdateMs = Milliseconds(*first - cancelled);
    cycle.UpdatesMs = Milliseconds(moves.back() - *first);
    cycle.CompletionMs = cycle.EnabledMs - Milliseconds(moves.back() - cancelled);
}

double since(BenchClock::time_point from, std::optional<BenchClock::time_point> at)
{
    return at ? Milliseconds(*at - from) : 0.0;
}

// Cancel at some moment of the first pause, the way a user changes their
// mind.
std::chrono::milliseconds cancelDelay(std::mt19937 &random)
{
    std::uniform_int_distribution<int> delayMs(0, 40);
    return std::chrono::milliseconds(delayMs(random));
}

// Start, then Cancel, on the program; then waits until it is idle again.
Cycle runCycle(ProgramDriver &driver, MouseReleaseLog &cancelReleases, std::mt19937 &random)
{
    driver.ClearLog();
    cancelReleases.Clear();
    const BenchClock::time_point started = driver.ClickStart();
    if (!GuiWait::Until([&] { return driver.DialogShownAfter(started) && driver.StepsAfter(started) > 0; }, 5s))
        throw std::runtime_error("Start did not bring up the dialog");
    GuiWait::For(cancelDelay(random));

    const BenchClock::time_point cancelled = driver.ClickCancel();
    if (!GuiWait::Until([&] { return driver.DialogHiddenAfter(cancelled) && driver.MainEnabledAfter(cancelled); }, 5s))
        throw std::runtime_error("Cancel did not hide the dialog and give the main window back");
    Cycle cycle;
    cycle.HiddenMs = since(cancelled, driver.DialogHiddenAfter(cancelled));
    cycle.EnabledMs = since(cancelled, driver.MainEnabledAfter(cancelled));
    cycle.ReleaseSeenMs = since(cancelled, cancelReleases.First(cancelled));
    cycle.UnmappedMs = since(cancelled, driver.DialogUnmappedAfter(cancelled));
    std::vector<BenchClock::time_point> moves;
    for (const ProgramDriver::Step &step : driver.Steps())
        moves.push_back(step.At);
    splitAtUpdates(cycle, cancelled, moves);
    if (!driver.WaitUntilIdle(5s))
        throw std::runtime_error("a cancelled run's worker did not end");
    return cycle;
}

// The same cycle on the bare run, seen the same way.
Cycle runBareCycle(BareCycles &bare, MouseReleaseLog &cancelReleases, std::mt19937 &random)
{
    cancelReleases.Clear();
    const BareCycles::Moments moments = bare.Run(cancelDelay(random));
    Cycle cycle;
    cycle.HiddenMs = since(moments.Cancelled, moments.Hidden);
    cycle.EnabledMs = since(moments.Cancelled, moments.Enabled);
    cycle.ReleaseSeenMs = since(moments.Cancelled, cancelReleases.First(moments.Cancelled));
    cycle.UnmappedMs = since(moments.Cancelled, moments.Unmapped);
    splitAtUpdates(cycle, moments.Cancelled, moments.Moves);
    return cycle;
}

// Each side's cycles, figure by figure, one value per cycle in the order
// they were made.
struct Series
{
    Samples Hidden, Enabled, ReleaseSeen, Unmapped, FirstUpdate, Updates, Completion;

    void Add(const Cycle &cycle)
    {
        Hidden.Add(cycle.HiddenMs);
        Enabled.Add(cycle.EnabledMs);
        ReleaseSeen.Add(cycle.ReleaseSeenMs);
        Unmapped.Add(cycle.UnmappedMs);
        FirstUpdate.Add(cycle.FirstUpdateMs);
        Updates.Add(cycle.UpdatesMs);
        Completion.Add(cycle.CompletionMs);
    }
};

void report(const Series &program, const Series &bare, const Samples &growth, int cycles)
{
    const ToFloor hidden = ToFloor::Ratios(program.Hidden, bare.Hidden);
    PrintRow({"Cancel click to dialog hidden", program.Hidden, Units::Milliseconds, "<= 1.15x floor", hidden,
              Verdict::AtMost(hidden, 1.15)});
    PrintRow({"  click to the release reaching the Cancel button", program.ReleaseSeen, Units::Milliseconds, "",
              ToFloor::Differences(program.ReleaseSeen, bare.ReleaseSeen), std::nullopt});
    PrintRow({"  click to the dialog's own window unmapped", program.Unmapped, Units::Milliseconds, "",
              ToFloor::Differences(program.Unmapped, bare.Unmapped), std::nullopt});
    PrintRow({"  floor: bare Qt dialog hidden by its own button", bare.Hidden, Units::Milliseconds, "", std::nullopt,
              std::nullopt});

    // The remaining updates are judged as updates, in a row of their own;
    // what is compared here is the rest of each side's time: the hide, the
    // worker's wake and the completion.
    Samples programRest, bareRest;
    for (std::size_t i = 0; i < program.Enabled.Count(); ++i) {
        programRest.Add(program.Enabled.Values()[i] - program.Updates.Values()[i]);
        bareRest.Add(bare.Enabled.Values()[i] - bare.Updates.Values()[i]);
    }
    const ToFloor enabled = ToFloor::Ratios(programRest, bareRest);
    PrintRow({"Cancel click to main window enabled", program.Enabled, Units::Milliseconds,
              "<= 1.15x floor + its updates", enabled, Verdict::AtMost(enabled, 1.15)});
    PrintRow({"  floor: the bare run's main window enabled", bare.Enabled, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"    of the rest: click to the first update after it", program.FirstUpdate, Units::Milliseconds, "",
              ToFloor::Differences(program.FirstUpdate, bare.FirstUpdate), std::nullopt});
    PrintRow({"    of the rest: the last update to main window enabled", program.Completion, Units::Milliseconds, "",
              ToFloor::Differences(program.Completion, bare.Completion), std::nullopt});
    const ToFloor updates = ToFloor::Ratios(program.Updates, bare.Updates);
    PrintRow({"  the updates between, back to back", program.Updates, Units::Milliseconds, "<= 1.15x floor", updates,
              Verdict::AtMost(updates, 1.15)});
    PrintRow({"resident memory growth over " + std::to_string(cycles) + " Start/Cancel cycles of each", growth,
              Units::KiB, "<= 1024 KiB", std::nullopt, Verdict::Plain(growth.Max() <= 1024)});
}

void benchmark(ProgramDriver &driver, XWindowWatcher &watcher, BenchOptions options)
{
    MouseReleaseLog cancelReleases(WaitForm->Button1->Widget());
    BareCycles bare(driver, watcher, XWindowWatcher::Seen::Shown, 5s);
    MouseReleaseLog bareCancelReleases(bare.CancelButton());
    std::mt19937 random(20);
    // The first cycles load what a run needs for good: the dialog's window,
    // fonts, the thread's stack. The dialog's first show also ends with it
    // moving over the main window once its frame is known.
    for (int i = 0; i < options.Count(10, 3); ++i) {
        runCycle(driver, cancelReleases, random);
        runBareCycle(bare, bareCancelReleases, random);
        GuiWait::For(100ms);
    }

    const int cycles = options.Count(200, 20);
    const long residentBefore = ProcessMeter::OwnStatusKiB("VmRSS");
    Series program, floor;
    for (int i = 0; i < cycles; ++i) {
        program.Add(runCycle(driver, cancelReleases, random));
        floor.Add(runBareCycle(bare, bareCancelReleases, random));
    }
    GuiWait::For(100ms);
    Samples growth;
    growth.Add(static_cast<double>(ProcessMeter::OwnStatusKiB("VmRSS") - residentBefore));
    report(program, floor, growth, cycles);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunInApplication("bench_cancel", argc, argv, [](BenchOptions options) {
        XWindowWatcher watcher;
        XInput input;
        ProgramDriver driver(watcher, input);
        benchmark(driver, watcher, options);
    });
}
