// How fast Cancel answers, and whether runs leave memory behind: from the
// Cancel click until the dialog is gone from the screen, and until the main
// window is enabled again once the remaining updates have run back to back;
// and the resident memory before and after a long series of Start/Cancel
// cycles.
//
// Everything runs through the real program: its forms, its worker, clicks
// through the X server, the dialog's unmapping as the server reports it.

#include "support/guiwait.h"
#include "support/mousereleaselog.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include "WaitUnit.h"

#include "formkit/application.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

struct Cycle
{
    double HiddenMs;
    double EnabledMs;
    // Where the time to hidden goes: the click's way through the server to
    // the program, the program's work until it unmaps the dialog's window,
    // and the window manager's until it takes the frame away.
    double ReleaseSeenMs;
    double UnmappedMs;
};

// Start, then Cancel at some moment of the first pause, the way a user
// changes their mind; then waits until the program is idle again.
Cycle runCycle(ProgramDriver &driver, MouseReleaseLog &cancelReleases, std::mt19937 &random)
{
    driver.ClearLog();
    cancelReleases.Clear();
    const BenchClock::time_point started = driver.ClickStart();
    if (!GuiWait::Until([&] { return driver.DialogShownAfter(started) && driver.StepsAfter(started) > 0; }, 5s))
        throw std::runtime_error("Start did not bring up the dialog");
    std::uniform_int_distribution<int> delayMs(0, 40);
    GuiWait::For(std::chrono::milliseconds(delayMs(random)));

    const BenchClock::time_point cancelled = driver.ClickCancel();
    if (!GuiWait::Until([&] { return driver.DialogHiddenAfter(cancelled) && driver.MainEnabledAfter(cancelled); },
                        5s))
        throw std::runtime_error("Cancel did not hide the dialog and give the main window back");
    const auto since = [cancelled](std::optional<BenchClock::time_point> at) {
        return at ? Milliseconds(*at - cancelled) : 0.0;
    };
    const Cycle cycle{since(driver.DialogHiddenAfter(cancelled)), since(driver.MainEnabledAfter(cancelled)),
                      since(cancelReleases.First(cancelled)), since(driver.DialogUnmappedAfter(cancelled))};
    if (!driver.WaitUntilIdle(5s))
        throw std::runtime_error("a cancelled run's worker did not end");
    return cycle;
}

void benchmark(ProgramDriver &driver, const BenchOptions &options)
{
    MouseReleaseLog cancelReleases(WaitForm->Button1->Widget());
    std::mt19937 random(20);
    // The first cycles load what a run needs for good: the dialog's window,
    // fonts, the thread's stack. The dialog's first show also ends with it
    // moving over the main window once its frame is known.
    for (int i = 0; i < options.Count(10, 3); ++i) {
        runCycle(driver, cancelReleases, random);
        GuiWait::For(100ms);
    }

    const int cycles = options.Count(200, 20);
    const long residentBefore = ProcessMeter::OwnStatusKiB("VmRSS");
    Samples hidden, enabled, releaseSeen, unmapped;
    for (int i = 0; i < cycles; ++i) {
        const Cycle cycle = runCycle(driver, cancelReleases, random);
        hidden.Add(cycle.HiddenMs);
        enabled.Add(cycle.EnabledMs);
        releaseSeen.Add(cycle.ReleaseSeenMs);
        unmapped.Add(cycle.UnmappedMs);
    }
    GuiWait::For(100ms);
    Samples growth;
    growth.Add(static_cast<double>(ProcessMeter::OwnStatusKiB("VmRSS") - residentBefore));

    PrintRow({"Cancel click to dialog hidden", hidden, Units::Milliseconds, "<= 2 ms", std::nullopt,
              hidden.Median() <= 2});
    PrintRow({"  click to the release reaching the Cancel button", releaseSeen, Units::Milliseconds, "",
              std::nullopt, std::nullopt});
    PrintRow({"  click to the dialog's own window unmapped", unmapped, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"Cancel click to main window enabled", enabled, Units::Milliseconds, "<= 20 ms", std::nullopt,
              enabled.Median() <= 20});
    PrintRow({"resident memory growth over " + std::to_string(cycles) + " Start/Cancel cycles", growth,
              Units::KiB, "<= 1024 KiB", std::nullopt, growth.Max() <= 1024});
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchOptions options = BenchOptions::Parse(argc, argv);
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        XWindowWatcher watcher;
        XInput input;
        ProgramDriver driver(watcher, input);
        benchmark(driver, options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_cancel: %s\n", error.what());
        return 1;
    }
    return 0;
}
