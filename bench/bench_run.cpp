// What one whole run costs and how exact its pacing is: the process's CPU
// from the Start click until the main window is usable again; how far each
// pause lands from its 500 ms, on an idle machine and with the other core
// loaded; what one step's update costs the worker; how long the whole run
// takes beyond its pauses and updates. Each beside the same run made on bare
// Qt (bench/baseline/barerun.*), the two turn about; and a run with a worker
// that spins through its pauses, for what the sleeping wait saves.
//
// Everything runs through the real program: its forms, its worker, clicks
// through the X server.

#include "baseline/barerun.h"
#include "baseline/spinningclock.h"
#include "support/benchmain.h"
#include "support/clockprobe.h"
#include "support/coreload.h"
#include "support/enabledchangelog.h"
#include "support/guiwait.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include "MainUnit.h"

#include "formkit/application/application.h"

#include <QApplication>
#include <QProgressBar>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int StepsPerRun = 20;
// A step's pause is half a second: what the pacing is measured against, not
// what the program's constant says, so that a constant gone wrong shows.
constexpr std::uint32_t ExpectedIntervalMs = 500;
constexpr double StepIntervalMs = ExpectedIntervalMs;
// A whole run's CPU, as a ratio to the same run on bare Qt, whose bar
// repaints as setValue alone repaints it.
constexpr double RunCpuTarget = 1.05;

struct Pause
{
    BenchClock::time_point Start; // the update has returned
    BenchClock::time_point Wake;
};

// The figures of one run, the program's or the bare one's.
struct Run
{
    double CpuSeconds = 0;
    double DurationMs = 0;
    double ClickToFirstUpdateMs = 0; // the Start command and the worker's start
    double LastWakeToEnabledMs = 0; // the completion step
    double ClickToFirstStepMs = 0; // until the bar shows the first step
    double BeyondMs = 0; // beyond 10 s and the updates
    Samples WaitErrorsMs;
    Samples UpdatesMs;
};

// From the moments every run has: the click, the main window enabled at
// its end, the bar's first step and the twenty pauses. The worker's wake to
// the next pause's start is its next update; the first update has no wake
// before it to be timed from and is counted as a typical one.
Run runOf(double cpuSeconds, BenchClock::time_point clicked, BenchClock::time_point done,
          BenchClock::time_point firstStep, const std::vector<Pause> &pauses)
{
    if (pauses.size() != StepsPerRun)
        throw std::runtime_error("a run did not pause " + std::to_string(StepsPerRun) + " times but "
                                 + std::to_string(pauses.size()));
    Run run;
    run.CpuSeconds = cpuSeconds;
    run.DurationMs = Milliseconds(done - clicked);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        run.WaitErrorsMs.Add(Milliseconds(pauses[i].Wake - pauses[i].Start) - StepIntervalMs);
        if (i > 0)
            run.UpdatesMs.Add(Milliseconds(pauses[i].Start - pauses[i - 1].Wake));
    }
    run.ClickToFirstUpdateMs = Milliseconds(pauses.front().Start - clicked) - run.UpdatesMs.Median();
    run.LastWakeToEnabledMs = Milliseconds(done - pauses.back().Wake);
    run.ClickToFirstStepMs = Milliseconds(firstStep - clicked);
    run.BeyondMs = run.DurationMs - StepsPerRun * StepIntervalMs - (run.UpdatesMs.Sum() + run.UpdatesMs.Median());
    return run;
}

// A pause starts at the reading right after the update returned and ends
// at the first reading 500 ms on, the worker's last wake; the readings in
// between are wakes that found the time not yet up.
std::vector<Pause> pausesOf(const std::vector<ClockProbe::Reading> &readings)
{
    std::vector<Pause> pauses;
    std::size_t start = 0;
    while (start < readings.size()) {
        std::size_t wake = start + 1;
        while (wake < readings.size() && readings[wake].Value - readings[start].Value < ExpectedIntervalMs)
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
    std::vector<ClockProbe::Reading> readings;
    const double cpuBefore = ProcessMeter::CpuSeconds();
    BenchClock::time_point clicked;
    {
        const ClockProbe probe;
        clicked = driver.ClickStart();
        if (!GuiWait::Until([&] { return driver.MainEnabledAfter(clicked).has_value(); }, 20s))
            throw std::runtime_error("a run did not give the main window back");
        if (!driver.WaitUntilIdle(5s))
            throw std::runtime_error("a run's worker did not end");
        readings = probe.Readings();
    }
    GuiWait::For(50ms);
    const double cpu = ProcessMeter::CpuSeconds() - cpuBefore;
    if (driver.Steps().empty())
        throw std::runtime_error("a run did not move the bar");
    return runOf(cpu, clicked, *driver.MainEnabledAfter(clicked), driver.Steps().front().At, pausesOf(readings));
}

// The same run on bare Qt: its Start button clicked the same way, its end
// seen the same way.
class BareRunDriver
{
public:
    explicit BareRunDriver(ProgramDriver &driver) : m_driver(driver), m_enabled(m_run.MainWindow())
    {
        QObject::connect(m_run.Bar(), &QProgressBar::valueChanged, m_run.MainWindow(), [this](int position) {
            if (position > 0 && !m_firstStep)
                m_firstStep = BenchClock::now();
        });
        if (!GuiWait::Until([this] { return m_run.MainWindow()->windowHandle() && m_run.MainWindow()->isVisible(); },
                            10s))
            throw std::runtime_error("the bare main window did not come up");
        GuiWait::For(300ms);
    }

    BareRun &Run() { return m_run; }

    ::Run Measure()
    {
        GuiWait::For(200ms);
        m_enabled.Clear();
        m_firstStep.reset();
        const double cpuBefore = ProcessMeter::CpuSeconds();
        const BenchClock::time_point clicked = m_driver.Click(m_run.StartButton());
        const bool over = GuiWait::Until(
            [&] { return m_enabled.First(true, clicked).has_value() && m_run.WorkerDone(); }, 20s);
        if (!over)
            throw std::runtime_error("a bare run did not give its main window back");
        GuiWait::For(50ms);
        const double cpu = ProcessMeter::CpuSeconds() - cpuBefore;
        std::vector<Pause> pauses;
        for (const BareRun::Pause &pause : m_run.Pauses())
            pauses.push_back({pause.Start, pause.Wake});
        if (!m_firstStep)
            throw std::runtime_error("a bare run did not move the bar");
        return runOf(cpu, clicked, *m_enabled.First(true, clicked), *m_firstStep, pauses);
    }

    void WarmUp()
    {
        GuiWait::For(200ms);
        const BenchClock::time_point clicked = m_driver.Click(m_run.StartButton());
        GuiWait::Until([&] { return m_firstStep.has_value(); }, 5s);
        GuiWait::For(300ms);
        m_driver.Click(m_run.CancelButton());
        if (!GuiWait::Until([&] { return m_enabled.First(true, clicked).has_value() && m_run.WorkerDone(); }, 5s))
            throw std::runtime_error("a cancelled bare run did not end");
        m_firstStep.reset();
    }

private:
    ProgramDriver &m_driver;
    BareRun m_run;
    EnabledChangeLog m_enabled;
    std::optional<BenchClock::time_point> m_firstStep;
};

// The same run with the worker's pauses spinning.
double measureSpinningRunCpu(ProgramDriver &driver)
{
    GuiWait::For(200ms);
    driver.ClearLog();
    double cpu = 0;
    bool over = false;
    {
        const SpinningClock spinning;
        const double cpuBefore = ProcessMeter::CpuSeconds();
        const BenchClock::time_point clicked = driver.ClickStart();
        over = GuiWait::Until([&] { return driver.MainEnabledAfter(clicked).has_value(); }, 20s)
               && driver.WaitUntilIdle(5s);
        GuiWait::For(50ms);
        cpu = ProcessMeter::CpuSeconds() - cpuBefore;
    }
    if (!over)
        throw std::runtime_error("the spinning baseline's run did not finish");
    return cpu;
}

void warmUp(ProgramDriver &driver, BareRunDriver &bare)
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
        bare.WarmUp();
    }
}

// The runs of one side of the pairs, figure by figure: each Samples holds
// one value per run, in the order the runs were made.
struct Series
{
    Samples Cpu, WaitErrorMedians, WorstWaitErrors, UpdateMedians, Durations, Beyond, FirstUpdates, FirstSteps;
    Samples WaitErrors, Updates, Overshoots, Completions;

    explicit Series(const std::vector<Run> &runs)
    {
        for (const Run &run : runs) {
            Cpu.Add(run.CpuSeconds);
            WaitErrorMedians.Add(run.WaitErrorsMs.Median());
            WorstWaitErrors.Add(run.WaitErrorsMs.Max());
            UpdateMedians.Add(run.UpdatesMs.Median());
            Durations.Add(run.DurationMs / 1000);
            Beyond.Add(run.BeyondMs);
            FirstUpdates.Add(run.ClickToFirstUpdateMs);
            FirstSteps.Add(run.ClickToFirstStepMs);
            WaitErrors.Append(run.WaitErrorsMs);
            Updates.Append(run.UpdatesMs);
            Overshoots.Add(run.WaitErrorsMs.Sum());
            Completions.Add(run.LastWakeToEnabledMs);
        }
    }
};

// The pacing rows: each run's median error within 0.1 ms of its bare run's,
// and its worst within 1 ms of the bare run's worst; the verdicts on the
// median over the pairs.
void printPacing(const std::string &figure, const std::string &worstFigure, const std::string &floorFigure,
                 const Series &program, const Series &bare)
{
    const ToFloor median = ToFloor::Differences(program.WaitErrorMedians, bare.WaitErrorMedians);
    PrintRow(
        {figure, program.WaitErrors, Units::Milliseconds, "<= floor + 0.1 ms", median, Verdict::AtMost(median, 0.1)});
    const ToFloor worst = ToFloor::Differences(program.WorstWaitErrors, bare.WorstWaitErrors);
    PrintRow({worstFigure, program.WorstWaitErrors, Units::Milliseconds, "<= floor + 1 ms", worst,
              Verdict::AtMost(worst, 1)});
    PrintRow({floorFigure, bare.WaitErrors, Units::Milliseconds, "", std::nullopt, std::nullopt});
}

void report(const std::vector<Run> &runs, const std::vector<Run> &bareRuns, const std::vector<Run> &loadedRuns,
            const std::vector<Run> &loadedBareRuns, const Samples &spinningCpu)
{
    const Series program(runs), bare(bareRuns), loaded(loadedRuns), loadedBare(loadedBareRuns);

    PrintPair({"CPU of one whole run, Start to main window usable", program.Cpu, "  floor: the same run on bare Qt",
               bare.Cpu, Units::Seconds, "<= 1.05x floor", ToFloor::Kind::Ratio, RunCpuTarget});
    Samples cpuShare;
    for (const double seconds : program.Cpu.Values())
        cpuShare.Add(seconds / spinningCpu.Median() * 100);
    PrintRow({"  baseline: CPU of a run with the spinning wait", spinningCpu, Units::Seconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"  the program's run as a share of it", cpuShare, Units::Percent, "", std::nullopt, std::nullopt});

    printPacing("pacing wait error against 500 ms, idle machine", "  the worst of a run, idle machine",
                "  floor: bare timed wait, same timer slack", program, bare);
    printPacing("pacing wait error, other core fully loaded", "  the worst of a run, other core loaded",
                "  floor: the same, other core fully loaded", loaded, loadedBare);

    const ToFloor update = ToFloor::Ratios(program.UpdateMedians, bare.UpdateMedians);
    PrintRow({"one step's update, the worker's Synchronize call", program.Updates, Units::Milliseconds,
              "<= 1.15x floor", update, Verdict::AtMost(update, 1.15)});
    PrintRow({"  floor: the same update, bare Qt blocking queued call", bare.Updates, Units::Milliseconds, "",
              std::nullopt, std::nullopt});

    PrintRow({"whole run, Start click to completion", program.Durations, Units::Seconds, "",
              ToFloor::Ratios(program.Durations, bare.Durations), std::nullopt});
    PrintPair({"  the same, beyond 10 s and its 20 updates", program.Beyond, "  floor: the same, bare run", bare.Beyond,
               Units::Milliseconds, "<= floor + 1 ms", ToFloor::Kind::Difference, 1});
    // What that excess is made of: the three add up to it.
    PrintRow({"    of it: Start click to the worker's first update", program.FirstUpdates, Units::Milliseconds, "",
              ToFloor::Differences(program.FirstUpdates, bare.FirstUpdates), std::nullopt});
    PrintRow({"    of it: the 20 pacing waits beyond 500 ms", program.Overshoots, Units::Milliseconds, "",
              ToFloor::Differences(program.Overshoots, bare.Overshoots), std::nullopt});
    PrintRow({"    of it: last wake to main window enabled", program.Completions, Units::Milliseconds, "",
              ToFloor::Differences(program.Completions, bare.Completions), std::nullopt});
    PrintRow({"  Start click to the bar's first step", program.FirstSteps, Units::Milliseconds, "",
              ToFloor::Ratios(program.FirstSteps, bare.FirstSteps), std::nullopt});
    PrintRow({"  floor: the same, bare run", bare.FirstSteps, Units::Milliseconds, "", std::nullopt, std::nullopt});
}

// Pairs of runs, the program's and the bare one's, from "least" up to
// "most" until "enough" says the rows that judge them are decided.
template <class Enough>
void takePairs(ProgramDriver &driver, BareRunDriver &bare, std::vector<Run> &runs, std::vector<Run> &bareRuns,
               int least, int most, Enough enough)
{
    for (int i = 0; i < most && (i < least || !enough()); ++i) {
        runs.push_back(measureRun(driver));
        bareRuns.push_back(bare.Measure());
    }
}

void benchmark(ProgramDriver &driver, BenchOptions options)
{
    BareRunDriver bare(driver);
    warmUp(driver, bare);
    std::vector<Run> runs, bareRuns;
    // Pairs until the rows' intervals decide their targets or are narrower
    // than their margins; a pair takes some 21 s, so the bounds keep the
    // whole run of the benchmarks within its half hour, and a row still
    // open then says it is within noise.
    takePairs(driver, bare, runs, bareRuns, options.Count(7, 1), options.Count(30, 1), [&] {
        const Series program(runs), floor(bareRuns);
        return PairsEnough(ToFloor::Ratios(program.Cpu, floor.Cpu), RunCpuTarget)
               && PairsEnough(ToFloor::Differences(program.WaitErrorMedians, floor.WaitErrorMedians), 0.1)
               && PairsEnough(ToFloor::Differences(program.WorstWaitErrors, floor.WorstWaitErrors), 1)
               && PairsEnough(ToFloor::Ratios(program.UpdateMedians, floor.UpdateMedians), 1.15)
               && PairsEnough(ToFloor::Differences(program.Beyond, floor.Beyond), 1);
    });
    PrintNote("whole runs: " + std::to_string(runs.size()) + " pairs on an idle machine");
    Samples spinningCpu;
    for (int i = 0; i < options.Count(2, 1); ++i)
        spinningCpu.Add(measureSpinningRunCpu(driver));
    std::vector<Run> loadedRuns, loadedBareRuns;
    {
        const CoreLoad load;
        // Six pairs are the fewest that have a 95% interval.
        takePairs(driver, bare, loadedRuns, loadedBareRuns, options.Count(6, 1), options.Count(10, 1), [&] {
            const Series program(loadedRuns), floor(loadedBareRuns);
            return PairsEnough(ToFloor::Differences(program.WaitErrorMedians, floor.WaitErrorMedians), 0.1)
                   && PairsEnough(ToFloor::Differences(program.WorstWaitErrors, floor.WorstWaitErrors), 1);
        });
    }
    PrintNote("whole runs: " + std::to_string(loadedRuns.size()) + " pairs with the other core loaded");
    report(runs, bareRuns, loadedRuns, loadedBareRuns, spinningCpu);
}

} // namespace

int main(int argc, char *argv[])
{
    CoreLoad::BurnIfAsked(argc, argv);
    return RunInApplication("bench_run", argc, argv, [](BenchOptions options) {
        XWindowWatcher watcher;
        XInput input;
        ProgramDriver driver(watcher, input);
        benchmark(driver, options);
    });
}
