// What one whole run costs and how exact its pacing is: the process's CPU
// from the Start click until the main window is usable again, beside the
// same run with a worker that spins through its pauses; how far each pause
// lands from its 500 ms, on an idle machine and with the other core loaded;
// what one step's update costs the worker, beside the same update made by
// bare Qt; and how long the whole run takes beyond its pauses and updates.
//
// Everything runs through the real program: its forms, its worker, clicks
// through the X server.

#include "clockprobe.h"

#include "baseline/baredialog.h"
#include "baseline/spinningwaitthread.h"
#include "support/coreload.h"
#include "support/guiwait.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include "MainUnit.h"
#include "WaitThread.h"

#include "formkit/application.h"

#include <QApplication>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int StepsPerRun = 20;
constexpr double StepIntervalMs = TWaitThread::StepInterval;

// The figures of one run.
struct Run
{
    double CpuSeconds = 0;
    double DurationMs = 0;
    double ClickToFirstPauseMs = 0; // the Start command, the worker's start and its first update
    double LastWakeToEnabledMs = 0; // the completion step
    double ClickToFirstStepMs = 0;  // until the bar shows the first step
    Samples WaitErrorsMs;
    Samples UpdatesMs;
};

struct Pause
{
    BenchClock::time_point Start;
    BenchClock::time_point Wake;
};

// A pause starts at the reading right after the update returned and ends
// at the first reading 500 ms on, the worker's last wake; the readings in
// between are wakes that found the time not yet up.
std::vector<Pause> pausesOf(const std::vector<ClockProbe::Reading> &readings)
{
    std::vector<Pause> pauses;
    std::size_t start = 0;
    while (start < readings.size()) {
        std::size_t wake = start + 1;
        while (wake < readings.size() && readings[wake].Value - readings[start].Value < TWaitThread::StepInterval)
            ++wake;
        if (wake == readings.size())
            break;
        pauses.push_back({readings[start].At, readings[wake].At});
        start = wake + 1;
    }
    return pauses;
}

// Clicks Start and waits until the run has given the main window back; the
// CPU counted is the whole process's, from the click until the window has
// repainted itself enabled.
Run measureRun(ProgramDriver &driver)
{
    GuiWait::For(200ms);
    driver.ClearLog();
    ClockProbe::Arm();
    const double cpuBefore = ProcessMeter::CpuSeconds();
    const BenchClock::time_point clicked = driver.ClickStart();
    if (!GuiWait::Until([&] { return driver.MainEnabledAfter(clicked).has_value(); }, 20s))
        throw std::runtime_error("a run did not give the main window back");
    const BenchClock::time_point done = *driver.MainEnabledAfter(clicked);
    if (!driver.WaitUntilIdle(5s))
        throw std::runtime_error("a run's worker did not end");
    GuiWait::For(50ms);
    Run run;
    run.CpuSeconds = ProcessMeter::CpuSeconds() - cpuBefore;
    run.DurationMs = Milliseconds(done - clicked);

    const std::vector<Pause> pauses = pausesOf(ClockProbe::Disarm());
    if (pauses.size() != StepsPerRun)
        throw std::runtime_error("a run did not pause " + std::to_string(StepsPerRun) + " times but "
                                 + std::to_string(pauses.size()));
    run.ClickToFirstPauseMs = Milliseconds(pauses.front().Start - clicked);
    run.LastWakeToEnabledMs = Milliseconds(done - pauses.back().Wake);
    if (!driver.Steps().empty())
        run.ClickToFirstStepMs = Milliseconds(driver.Steps().front().At - clicked);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        run.WaitErrorsMs.Add(Milliseconds(pauses[i].Wake - pauses[i].Start) - StepIntervalMs);
        // The worker's wake to the next pause's start is its next update.
        if (i > 0)
            run.UpdatesMs.Add(Milliseconds(pauses[i].Start - pauses[i - 1].Wake));
    }
    return run;
}

// The same run with the spinning worker in place of the program's.
double measureSpinningRunCpu(ProgramDriver &driver)
{
    const TNotifyEvent programStart = MainForm->Button1->OnClick;
    MainForm->Button1->OnClick = [](TObject *) { TSpinningWaitThread::StartRun(); };
    GuiWait::For(200ms);
    driver.ClearLog();
    const double cpuBefore = ProcessMeter::CpuSeconds();
    const BenchClock::time_point clicked = driver.ClickStart();
    const bool over = GuiWait::Until([&] { return driver.MainEnabledAfter(clicked).has_value(); }, 20s)
                      && driver.WaitUntilIdle(5s);
    GuiWait::For(50ms);
    const double cpu = ProcessMeter::CpuSeconds() - cpuBefore;
    MainForm->Button1->OnClick = programStart;
    if (!over)
        throw std::runtime_error("the spinning baseline's run did not finish");
    return cpu;
}

// The dialog that the bare updates go to. Only the GUI thread touches it:
// the calls that the bare worker hands over carry nothing, as the
// synchronizer's do, so that the order between the threads rests on locks
// that a thread checker sees.
BareDialog *bareDialogOnScreen = nullptr;

void showNextBareStep()
{
    bareDialogOnScreen->ShowNextStep();
}

// The floor of one update: a thread of bare Qt hands the same label-and-bar
// update to the GUI thread by a blocking queued call, paced like the worker
// so that each update finds the machine as idle as the worker's does.
Samples measureBareUpdates(BareDialog &dialog, XWindowWatcher &watcher, int steps)
{
    bareDialogOnScreen = &dialog;
    dialog.Reset(steps);
    const BenchClock::time_point shownAfter = BenchClock::now();
    dialog.Window()->show();
    const auto window = static_cast<xcb_window_t>(dialog.Window()->winId());
    if (!GuiWait::Until([&] { return watcher.FirstChange(window, XWindowWatcher::Seen::Shown, shownAfter).has_value(); }, 10s))
        throw std::runtime_error("the bare dialog did not come up on the screen");
    GuiWait::For(300ms);

    Samples costs;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int count = 0; count < steps; ++count) {
            const BenchClock::time_point called = BenchClock::now();
            QMetaObject::invokeMethod(QCoreApplication::instance(), &showNextBareStep, Qt::BlockingQueuedConnection);
            costs.Add(Milliseconds(BenchClock::now() - called));
            std::this_thread::sleep_for(std::chrono::milliseconds(TWaitThread::StepInterval));
        }
        done = true;
        GuiWait::Poke();
    });
    GuiWait::Until([&] { return done.load(); }, std::chrono::milliseconds(steps * 1000 + 5000));
    worker.join();
    dialog.Window()->hide();
    GuiWait::For(100ms);
    return costs;
}

void warmUp(ProgramDriver &driver)
{
    for (int i = 0; i < 2; ++i) {
        GuiWait::For(200ms);
        const BenchClock::time_point clicked = driver.ClickStart();
        GuiWait::Until([&] { return driver.StepsAfter(clicked) > 0; }, 5s);
        // The dialog's first show ends with it moving over the main window
        // once its frame is known.
        GuiWait::For(300ms);
        driver.ClickCancel();
        if (!driver.WaitUntilIdle(5s))
            throw std::runtime_error("a cancelled run did not end");
    }
}

void report(const std::vector<Run> &runs, const std::vector<Run> &loadedRuns, const Samples &spinningCpu,
            const Samples &bareUpdates)
{
    Samples cpu, cpuShare, waitErrors, loadedWaitErrors, updates, durations, beyond, starts, overshoots, completions,
        firstSteps;
    for (const Run &run : runs) {
        cpu.Add(run.CpuSeconds);
        cpuShare.Add(run.CpuSeconds / spinningCpu.Median() * 100);
        waitErrors.Append(run.WaitErrorsMs);
        updates.Append(run.UpdatesMs);
        durations.Add(run.DurationMs / 1000);
        // The first update has no wake before it to be timed from; it is
        // counted as a typical one.
        const double updatesMs = run.UpdatesMs.Sum() + run.UpdatesMs.Median();
        beyond.Add(run.DurationMs - StepsPerRun * StepIntervalMs - updatesMs);
        // What that excess is made of: the three add up to it.
        starts.Add(run.ClickToFirstPauseMs - run.UpdatesMs.Median());
        overshoots.Add(run.WaitErrorsMs.Sum());
        completions.Add(run.LastWakeToEnabledMs);
        firstSteps.Add(run.ClickToFirstStepMs);
    }
    for (const Run &run : loadedRuns)
        loadedWaitErrors.Append(run.WaitErrorsMs);
    const double updateRatio = updates.Median() / bareUpdates.Median();

    PrintRow({"CPU of one whole run, Start to main window usable", cpu, Units::Seconds, "<= 0.04 s", std::nullopt,
              cpu.Median() <= 0.04});
    PrintRow({"  the same, share of the spinning baseline's", cpuShare, Units::Percent, "<= 0.4 %", std::nullopt,
              cpuShare.Median() <= 0.4});
    PrintRow({"  baseline: CPU of a run with the spinning wait", spinningCpu, Units::Seconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"pacing wait error against 500 ms, idle machine", waitErrors, Units::Milliseconds,
              "median <= 0.3 ms, worst <= 2 ms", std::nullopt, waitErrors.Median() <= 0.3 && waitErrors.Max() <= 2});
    PrintRow({"pacing wait error, other core fully loaded", loadedWaitErrors, Units::Milliseconds, "worst <= 5 ms",
              std::nullopt, loadedWaitErrors.Max() <= 5});
    PrintRow({"one step's update, the worker's Synchronize call", updates, Units::Milliseconds, "<= 1.15x floor",
              updateRatio, updateRatio <= 1.15});
    PrintRow({"  floor: the same update, bare Qt blocking queued call", bareUpdates, Units::Milliseconds, "",
              std::nullopt, std::nullopt});
    PrintRow({"whole run, Start click to completion", durations, Units::Seconds, "", std::nullopt, std::nullopt});
    PrintRow({"  the same, beyond 10 s and its 20 updates", beyond, Units::Milliseconds, "<= 5 ms", std::nullopt,
              beyond.Median() <= 5});
    PrintRow({"    of it: Start click to the worker's first update", starts, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"    of it: the 20 pacing waits beyond 500 ms", overshoots, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"    of it: last wake to main window enabled", completions, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"  Start click to the bar's first step", firstSteps, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
}

void benchmark(ProgramDriver &driver, XWindowWatcher &watcher, const BenchOptions &options)
{
    warmUp(driver);
    BareDialog dialog;
    std::vector<Run> runs;
    Samples bareUpdates;
    for (int i = 0; i < options.Count(4, 1); ++i) {
        runs.push_back(measureRun(driver));
        bareUpdates.Append(measureBareUpdates(dialog, watcher, options.Count(10, 3)));
    }
    Samples spinningCpu;
    for (int i = 0; i < options.Count(2, 1); ++i)
        spinningCpu.Add(measureSpinningRunCpu(driver));
    std::vector<Run> loadedRuns;
    {
        const CoreLoad load;
        for (int i = 0; i < options.Count(3, 1); ++i)
            loadedRuns.push_back(measureRun(driver));
    }
    report(runs, loadedRuns, spinningCpu, bareUpdates);
}

} // namespace

int main(int argc, char *argv[])
{
    CoreLoad::BurnIfAsked(argc, argv);
    const BenchOptions options = BenchOptions::Parse(argc, argv);
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        XWindowWatcher watcher;
        XInput input;
        ProgramDriver driver(watcher, input);
        benchmark(driver, watcher, options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_run: %s\n", error.what());
        return 1;
    }
    return 0;
}
