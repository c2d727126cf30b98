// What the task bar's progress costs: one step's update on the GUI thread
// (the percentage, the bar's step and its repaint, as the worker has it
// run) with the view attached and the progress going out on a session bus,
// beside the same step with no view to tell; and what opening the view
// costs at start. The bar's step alone is where the view decides what the
// task bar shows, before the bar's own repaint; the signal is built and
// queued once the event loop runs again, which the GUI thread's processor
// time between steps shows. Neither counts what Qt's D-Bus thread and the
// bus daemon take from a busy machine meanwhile.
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
// Within a round the view is attached for every other step and detached for
// the steps between, which tell nobody; which steps have it turns about from
// turn to turn, so that each step of a run is timed both ways. A step costs
// "not measurably more" with the view when the median over the pairs of
// their ratio is at most 1.05, a pair being a step with the view and the
// mean of the steps without it just before and just after, half a second
// either side. Whole rounds come out a few percent slower or faster than
// one another for no cause the benchmark controls, and a floor taken from
// other rounds would charge that to the view; steps either side meet the
// same machine, and a drift over the second between them cancels. Each step
// without the view, paired the same way with the steps without it two
// either side, shows how far apart pairs come that have no view in them.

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

// One step of a round as timed on the GUI thread.
struct TimedStep
{
    bool ViewAttached = false;
    double Update = 0; // the whole update: text, step, repaint
    double StepIt = 0; // the bar's step alone, which the task bar's share is part of
    double StepItCpu = 0; // the same in the GUI thread's own processor time, which other threads cannot stretch
    // The GUI thread's processor time in the event loop after the step, where the signal goes out.
    double BetweenCpu = 0;
};

// A round's steps in the order they came.
using TimedRound = std::vector<TimedStep>;

double threadCpuUs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Who listens on the bus during a round, in the order of a turn.
enum class Round { NobodyListening, DockListening, Count };

constexpr double NotMeasurablyMore = 1.05;

constexpr std::size_t StepsPerRound = 20;

constexpr std::chrono::milliseconds StepInterval{TWaitThread::StepInterval};

// A run's twenty steps as the worker's update does them, timed on the GUI
// thread, the view attached for the steps whose parity is "attachedParity"
// and detached for the others.
TimedRound timeRound(TTaskBarProgress &view, std::size_t attachedParity)
{
    TimedRound round;
    WaitForm->ProgressBar1->Position = 0;
    // The first step, too, comes a pause after whatever came before it:
    // the last round's last step, or the dock joining the bus.
    GuiWait::For(StepInterval);
    for (std::size_t step = 0; step < StepsPerRound; ++step) {
        TimedStep &timed = round.emplace_back();
        timed.ViewAttached = step % 2 == attachedParity;
        if (timed.ViewAttached)
            TProgress::Attach(view);
        else
            TProgress::Detach(view);
        const auto start = BenchClock::now();
        WaitForm->Label1->Caption = QStringLiteral("(%1%)").arg((step + 1) * 5);
        const auto stepStart = BenchClock::now();
        const double cpuStart = threadCpuUs();
        WaitForm->ProgressBar1->StepIt();
        const double cpuEnd = threadCpuUs();
        const auto stepEnd = BenchClock::now();
        WaitForm->ProgressBar1->Update();
        timed.Update = Milliseconds(BenchClock::now() - start) * 1000;
        timed.StepIt = Milliseconds(stepEnd - stepStart) * 1000;
        timed.StepItCpu = cpuEnd - cpuStart;
        // Between steps the event loop runs, as it does while the worker pauses.
        const double betweenStart = threadCpuUs();
        GuiWait::For(StepInterval);
        timed.BetweenCpu = threadCpuUs() - betweenStart;
    }
    TProgress::Attach(view);
    return round;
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

// A step's figure against the mean of the same figure "distance" steps
// before and after it, in the same round: each step with the view attached
// or each without, as "attached" says, where it has both neighbours.
struct StepsAgainstNeighbours
{
    Samples Steps;
    Samples Neighbours;
};

StepsAgainstNeighbours againstNeighbours(const std::vector<TimedRound> &rounds, double TimedStep::*figure,
                                         bool attached, std::size_t distance)
{
    StepsAgainstNeighbours paired;
    for (const TimedRound &round : rounds) {
        for (std::size_t i = distance; i + distance < round.size(); ++i) {
            if (round[i].ViewAttached != attached)
                continue;
            paired.Steps.Add(round[i].*figure);
            paired.Neighbours.Add((round[i - distance].*figure + round[i + distance].*figure) / 2);
        }
    }
    return paired;
}

// Every step of every round with no view, for the floor's own line.
Samples stepsWithoutView(const std::vector<std::vector<TimedRound>> &rounds, double TimedStep::*figure)
{
    Samples steps;
    for (const std::vector<TimedRound> &ofKind : rounds) {
        for (const TimedRound &round : ofKind) {
            for (const TimedStep &step : round) {
                if (!step.ViewAttached)
                    steps.Add(step.*figure);
            }
        }
    }
    return steps;
}

void printStepRows(const char *name, double TimedStep::*figure, const std::vector<std::vector<TimedRound>> &rounds,
                   bool judged)
{
    const std::string label = name;
    const auto toFloor = [&](const StepsAgainstNeighbours &paired) {
        return judged ? ToFloor::Ratios(paired.Steps, paired.Neighbours)
                      : ToFloor::Differences(paired.Steps, paired.Neighbours);
    };
    const auto row = [&](const std::string &rowLabel, Round round) {
        const StepsAgainstNeighbours paired = againstNeighbours(rounds[static_cast<std::size_t>(round)], figure, true,
                                                                1);
        const ToFloor pairs = toFloor(paired);
        PrintRow({rowLabel, paired.Steps, Units::Microseconds, judged ? "<= 1.05x floor" : "", pairs,
                  judged ? std::optional(Verdict::AtMost(pairs, NotMeasurablyMore)) : std::nullopt});
    };
    row(label + ", progress on the bus, nobody listening", Round::NobodyListening);
    row(label + ", progress on the bus, a dock listening", Round::DockListening);
    PrintRow({"  floor: " + label + " with no view attached", stepsWithoutView(rounds, figure), Units::Microseconds, "",
              std::nullopt, std::nullopt});
    StepsAgainstNeighbours itself;
    for (const std::vector<TimedRound> &ofKind : rounds) {
        const StepsAgainstNeighbours paired = againstNeighbours(ofKind, figure, false, 2);
        itself.Steps.Append(paired.Steps);
        itself.Neighbours.Append(paired.Neighbours);
    }
    PrintRow({"  the floor against itself: no view, against the steps two either side", itself.Steps,
              Units::Microseconds, "", toFloor(itself), std::nullopt});
}

void benchmark(BenchOptions options)
{
    // The one view, as the desktop's integration opens it for the program;
    // the application itself runs with none.
    TTaskBarProgress taskBar;
    const PrivateBus bus;
    timeOpening(options, bus, taskBar);

    // The view stays open on the bus throughout; a step without it is what
    // a program that never found a bus pays for the same step. The rounds
    // take turns, so that the machine's load falls on each alike.
    Application->CreateForm(&MainForm);
    Application->CreateForm(&WaitForm);
    MainForm->Show();
    WaitForm->Show();
    GuiWait::For(300ms); // on screen, painted once
    WaitForm->ProgressBar1->Max = static_cast<int>(StepsPerRound);
    WaitForm->ProgressBar1->Step = 1;
    std::vector<std::vector<TimedRound>> rounds(static_cast<std::size_t>(Round::Count));
    for (int turn = 0; turn < options.Count(40, 1); ++turn) {
        const std::size_t attachedParity = static_cast<std::size_t>(turn % 2);
        rounds[static_cast<std::size_t>(Round::NobodyListening)].push_back(timeRound(taskBar, attachedParity));
        const LauncherEntryListener dock(bus.Address(), LauncherEntryListener::Keep::Nothing);
        rounds[static_cast<std::size_t>(Round::DockListening)].push_back(timeRound(taskBar, attachedParity));
    }
    WaitForm->Close();
    taskBar.Close();
    delete WaitForm;
    delete MainForm;
    WaitForm = nullptr;
    MainForm = nullptr;

    printStepRows("a step's update", &TimedStep::Update, rounds, true);
    printStepRows("the bar's step alone", &TimedStep::StepIt, rounds, false);
    printStepRows("the bar's step alone in GUI-thread CPU time", &TimedStep::StepItCpu, rounds, false);
    printStepRows("the event loop after a step in GUI-thread CPU time", &TimedStep::BetweenCpu, rounds, false);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunInApplication("bench_taskbar", argc, argv, benchmark, std::make_unique<TPlatformIntegration>());
}
