// How fast Cancel answers, and whether runs leave memory behind: from the
// Cancel click until the dialog is gone from the screen, and until the main
// window is enabled again once the remaining updates have run back to back;
// and the resident memory before and after a long series of Start/Cancel
// cycles.
//
// Everything runs through the real program: its forms, its worker, clicks
// through the X server, the dialog's unmapping as the server reports it.

#include "support/guiwait.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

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
};

// Start, then Cancel at some moment of the first pause, the way a user
// changes their mind; then waits until the program is idle again.
Cycle runCycle(ProgramDriver &driver, std::mt19937 &random)
{
    driver.ClearLog();
    const BenchClock::time_point started = driver.ClickStart();
    if (!GuiWait::Until([&] { return driver.DialogShownAfter(started) && driver.StepsAfter(started) > 0; }, 5s))
        throw std::runtime_error("Start did not bring up the dialog");
    std::uniform_int_distribution<int> delayMs(0, 40);
    GuiWait::For(std::chrono::milliseconds(delayMs(random)));

    const BenchClock::time_point cancelled = driver.ClickCancel();
    if (!GuiWait::Until([&] { return driver.DialogHiddenAfter(cancelled) && driver.MainEnabledAfter(cancelled); },
                        5s))
        throw std::runtime_error("Cancel did not hide the dialog and give the main window back");
    const Cycle cycle{Milliseconds(*driver.DialogHiddenAfter(cancelled) - cancelled),
                      Milliseconds(*driver.MainEnabledAfter(cancelled) - cancelled)};
    if (!driver.WaitUntilIdle(5s))
        throw std::runtime_error("a cancelled run's worker did not end");
    return cycle;
}

void benchmark(ProgramDriver &driver, const BenchOptions &options)
{
    std::mt19937 random(20);
    // The first cycles load what a run needs for good: the dialog's window,
    // fonts, the thread's stack. The dialog's first show also ends with it
    // moving over the main window once its frame is known.
    for (int i = 0; i < options.Count(10, 3); ++i) {
        runCycle(driver, random);
        GuiWait::For(100ms);
    }

    const int cycles = options.Count(200, 20);
    const long residentBefore = ProcessMeter::OwnStatusKiB("VmRSS");
    Samples hidden, enabled;
    for (int i = 0; i < cycles; ++i) {
        const Cycle cycle = runCycle(driver, random);
        hidden.Add(cycle.HiddenMs);
        enabled.Add(cycle.EnabledMs);
    }
    GuiWait::For(100ms);
    Samples growth;
    growth.Add(static_cast<double>(ProcessMeter::OwnStatusKiB("VmRSS") - residentBefore));

    PrintRow({"Cancel click to dialog hidden", hidden, Units::Milliseconds, "<= 2 ms", std::nullopt,
              hidden.Median() <= 2});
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
