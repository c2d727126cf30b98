// What the task bar's progress costs: one step's update on the GUI thread
// (the percentage, the bar's step and its repaint, as the worker has it
// run) with the progress going out on a session bus, beside the same step
// with no bus at all; and what opening the view costs at start. The bar's
// step alone is where the view decides what the task bar shows, before the
// bar's own repaint; the signal is built and queued once the event loop runs
// again, which the GUI thread's processor time between steps shows. Neither
// counts what Qt's D-Bus thread and the bus daemon take from a busy machine
// meanwhile.
//
// The steps come the worker's pause apart, as in a run: a signal sent sets
// Qt's D-Bus thread, the bus daemon and a dock going, and the steps of the
// next hundred milliseconds or so are slower for it, so steps sent faster
// than the program ever sends them would pay for a rate it never reaches.
//
// The bus is a private one that the benchmark starts, so the figures do not
// depend on the desktop it runs on: with nobody listening, and with a
// listener that has asked for the signal, as a dock does.
//
// A step costs "not measurably more" with the bus when the median over the
// pairs of their ratio is at most 1.05, a pair being a step with the bus and
// the mean of the same step in the no-bus rounds on either side of it. A
// round can come out slower or faster for what ran before it, and the
// machine drifts; a floor taken from both sides meets both as the bus round
// between them does.
// The no-bus round between the bus rounds, bracketed the same way by the
// no-bus rounds on either side of it, shows how far apart pairs come that
// have no bus in them.

#include "support/benchclock.h"
#include "support/benchmain.h"
#include "support/guiwait.h"
#include "support/options.h"
#include "support/report.h"

#include "launcherentrylistener.h"

#include "MainUnit.h"
#include "WaitThread.h"
#include "WaitUnit.h"

#include "formkit/application/application.h"
#include "formkit/application/platformintegration.h"
#include "formkit/desktop/taskbarprogress.h"

#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A session bus of the benchmark's own, ended with it.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForReadyRead(10000))
            throw std::runtime_error("no dbus-daemon to start a bus with");
        m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    const QString &Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

struct StepTimes
{
    Samples Update; // the whole update: text, step, repaint
    Samples StepIt; // the bar's step alone, which the task bar's share is part of
    Samples StepItCpu; // the same in the GUI thread's own processor time, which other threads cannot stretch
    Samples BetweenCpu; // the GUI thread's processor time in the event loop after the step, where the signal goes out
};

double threadCpuUs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// How the task bar stands during a round of steps, in the order of a turn.
// A no-bus round stands between each two rounds with the bus, and one more
// closes the last turn, so that every bus round has one on either side.
enum class Round { NoBus, NobodyListening, NoBusAgain, DockListening, Count };

constexpr double NotMeasurablyMore = 1.05;

constexpr std::size_t StepsPerRound = 20;

constexpr std::chrono::milliseconds StepInterval{TWaitThread::StepInterval};

// A run's twenty steps as the worker's update does them, timed on the GUI thread.
void timeRound(StepTimes &times)
{
    WaitForm->ProgressBar1->Position = 0;
    // The first step, too, comes a pause after whatever came before it:
    // joining or leaving the bus, or the last round's last step.
    GuiWait::For(StepInterval);
    for (std::size_t step = 0; step < StepsPerRound; ++step) {
        const auto start = BenchClock::now();
        WaitForm->Label1->Caption = QStringLiteral("(%1%)").arg((step + 1) * 5);
        const auto stepStart = BenchClock::now();
        const double cpuStart = threadCpuUs();
        WaitForm->ProgressBar1->StepIt();
        const double cpuEnd = threadCpuUs();
        const auto stepEnd = BenchClock::now();
        WaitForm->ProgressBar1->Update();
        times.Update.Add(Milliseconds(BenchClock::now() - start) * 1000);
        times.StepIt.Add(Milliseconds(stepEnd - stepStart) * 1000);
        times.StepItCpu.Add(cpuEnd - cpuStart);
        // Between steps the event loop runs, as it does while the worker pauses.
        const double betweenStart = threadCpuUs();
        GuiWait::For(StepInterval);
        times.BetweenCpu.Add(threadCpuUs() - betweenStart);
    }
}

// The same with the view closed for the round: no bus at all.
void timeRoundWithoutBus(TTaskBarProgress &taskBar, StepTimes &times)
{
    taskBar.Close();
    timeRound(times);
    taskBar.Open();
}

// Times the view's opening as the application does it at start, where there
// is no bus and where there is one; on a bus, also its whole life with
// nothing to show: the bus joined and left.
void timeOpening(BenchOptions options, const PrivateBus &bus, TTaskBarProgress &taskBar)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    taskBar.Close();
    Samples lookUpUs;
    for (int i = 0; i < options.Count(200, 5); ++i) {
        const auto start = BenchClock::now();
        taskBar.Open(); // finds no bus and stays closed
        lookUpUs.Add(Milliseconds(BenchClock::now() - start) * 1000);
    }
    if (taskBar.IsOpen())
        throw std::runtime_error("the task bar view found a bus where there is none");

    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLocal8Bit());
    Samples openUs, lifeMs;
    for (int i = 0; i < options.Count(20, 2); ++i) {
        const auto start = BenchClock::now();
        taskBar.Open();
        const auto opened = BenchClock::now();
        taskBar.Close();
        openUs.Add(Milliseconds(opened - start) * 1000);
        lifeMs.Add(Milliseconds(BenchClock::now() - start));
    }
    taskBar.Open();
    if (!taskBar.IsOpen())
        throw std::runtime_error("the task bar view did not open on the private bus");

    PrintRow({"looking for a session bus where there is none", lookUpUs, Units::Microseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"opening the view at start, GUI thread (the bus joined beside it)", openUs, Units::Microseconds, "",
              std::nullopt, std::nullopt});
    PrintRow({"  the view's life, bus joined and left, nothing sent", lifeMs, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
}

// Step by step, the mean of a round and the round after it. A kind of
// round's samples run on from turn to turn, so "from" says where in
// "after" the round after "before" begins: 0 within a turn, a round's
// steps to reach the next turn's.
Samples bracketed(const Samples &before, const Samples &after, std::size_t from)
{
    Samples mean;
    for (std::size_t i = 0; i < before.Count() && from + i < after.Count(); ++i)
        mean.Add((before.Values()[i] + after.Values()[from + i]) / 2);
    return mean;
}

void printStepRows(const char *name, const Samples StepTimes::*times, const std::vector<StepTimes> &rounds, bool judged)
{
    const std::string figure = name;
    const auto of = [&](Round round) -> const Samples & { return rounds[static_cast<std::size_t>(round)].*times; };
    const auto toFloor = [&](const Samples &round, const Samples &floor) {
        return judged ? ToFloor::Ratios(round, floor) : ToFloor::Differences(round, floor);
    };
    const auto row = [&](const std::string &label, Round round, const Samples &floor) {
        const ToFloor pairs = toFloor(of(round), floor);
        PrintRow({label, of(round), Units::Microseconds, judged ? "<= 1.05x floor" : "", pairs,
                  judged ? std::optional(Verdict::AtMost(pairs, NotMeasurablyMore)) : std::nullopt});
    };
    row(figure + ", progress on the bus, nobody listening", Round::NobodyListening,
        bracketed(of(Round::NoBus), of(Round::NoBusAgain), 0));
    row(figure + ", progress on the bus, a dock listening", Round::DockListening,
        bracketed(of(Round::NoBusAgain), of(Round::NoBus), StepsPerRound));
    PrintRow({"  floor: " + figure + " with no session bus", of(Round::NoBus), Units::Microseconds, "", std::nullopt,
              std::nullopt});
    PrintRow({"  the floor against itself: the no-bus round between", of(Round::NoBusAgain), Units::Microseconds, "",
              toFloor(of(Round::NoBusAgain), bracketed(of(Round::NoBus), of(Round::NoBus), StepsPerRound)),
              std::nullopt});
}

void benchmark(BenchOptions options)
{
    // The one view, as the desktop's integration opens it for the program;
    // the application itself runs with none.
    TTaskBarProgress taskBar;
    const PrivateBus bus;
    timeOpening(options, bus, taskBar);

    // In the rounds without a bus the view is closed and detached, which
    // leaves the bar's report with no view to tell: what a program that
    // never found a bus pays. The rounds take turns, so that the machine's load
    // falls on each alike.
    Application->CreateForm(&MainForm);
    Application->CreateForm(&WaitForm);
    MainForm->Show();
    WaitForm->Show();
    GuiWait::For(300ms); // on screen, painted once
    WaitForm->ProgressBar1->Max = static_cast<int>(StepsPerRound);
    WaitForm->ProgressBar1->Step = 1;
    std::vector<StepTimes> rounds(static_cast<std::size_t>(Round::Count));
    for (int turn = 0; turn < options.Count(20, 1); ++turn) {
        for (std::size_t round = 0; round < rounds.size(); ++round) {
            switch (static_cast<Round>(round)) {
            case Round::NoBus:
            case Round::NoBusAgain:
                timeRoundWithoutBus(taskBar, rounds[round]);
                break;
            case Round::NobodyListening:
                timeRound(rounds[round]);
                break;
            case Round::DockListening: {
                const LauncherEntryListener dock(bus.Address(), LauncherEntryListener::Keep::Nothing);
                timeRound(rounds[round]);
                break;
            }
            case Round::Count:
                break;
            }
        }
    }
    timeRoundWithoutBus(taskBar, rounds[static_cast<std::size_t>(Round::NoBus)]);
    WaitForm->Close();
    taskBar.Close();
    delete WaitForm;
    delete MainForm;
    WaitForm = nullptr;
    MainForm = nullptr;

    printStepRows("a step's update", &StepTimes::Update, rounds, true);
    printStepRows("the bar's step alone", &StepTimes::StepIt, rounds, false);
    printStepRows("the bar's step alone in GUI-thread CPU time", &StepTimes::StepItCpu, rounds, false);
    printStepRows("the event loop after a step in GUI-thread CPU time", &StepTimes::BetweenCpu, rounds, false);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunInApplication("bench_taskbar", argc, argv, benchmark, std::make_unique<TPlatformIntegration>());
}
