// What many launches at once and one launch cost the X server: twenty
// launches of the program at once until all twenty main windows are mapped,
// on every processor and with every launched process on one processor (the
// X server runs where it always does); the X server's CPU time for one
// launch until its main window shows its first content and has settled;
// and the requests and bytes that one launch sends the X server in that
// time, counted on their way to it. Each beside the main window on bare Qt with
// the same size, font and icon, launched alternately in the same run.

#include "support/childprocess.h"
#include "support/mainwindowwait.h"
#include "support/options.h"
#include "support/report.h"
#include "support/xrequestcounter.h"
#include "support/xserverclock.h"
#include "support/xwindowwatcher.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int AtOnce = 20;
// Long enough for first paints and for what a window manager does with a
// new window; after a round, for the server to let go of what its clients
// left.
constexpr auto Settle = 300ms;
// Twenty programs on one processor take many times one's start-up.
constexpr auto AllMappedTimeout = 60s;

// Where both main windows have their Start button, inside its edge.
constexpr XWindowWatcher::Area StartCaption{8 + 4, 8 + 4, 75 - 8, 25 - 8};

constexpr double Target = 1.05;
constexpr const char *TargetText = "<= 1.05x floor";

// The two programs launched turn about: the program and its floor.
struct Programs
{
    std::string Program = WAITFORM_PROGRAM;
    std::string Bare = WAITFORM_BARE_WINDOW;
};

// Launches AtOnce copies of the command at once and returns the time until
// all their main windows are on the screen; all are ended before it
// returns.
double launchAtOnce(const std::string &command, std::optional<int> processor, XWindowWatcher &watcher)
{
    watcher.ClearChanges();
    const BenchClock::time_point launched = BenchClock::now();
    std::vector<std::unique_ptr<ChildProcess>> processes;
    processes.reserve(AtOnce);
    for (int i = 0; i < AtOnce; ++i)
        processes.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{command}, processor));
    const auto last = watcher.WaitForChanges(XWindowWatcher::Seen::Shown, launched, AtOnce, AllMappedTimeout);
    if (!last)
        throw std::runtime_error("not all " + std::to_string(AtOnce) + " main windows came up on the screen");
    processes.clear();
    std::this_thread::sleep_for(Settle);
    return Milliseconds(last->At - launched);
}

// Waits until a main window launched after a moment is on the screen and
// shows its first content, and then for it to settle.
void waitUntilDrawn(const XWindowWatcher &watcher, BenchClock::time_point launched)
{
    WaitForMainWindow(watcher, launched);
    std::this_thread::sleep_for(Settle);
}

// The X server's CPU time in milliseconds for one launch, until its main
// window has drawn and settled.
double serverCpuOfLaunch(const std::string &command, XServerClock server, XWindowWatcher &watcher)
{
    watcher.ClearChanges();
    const double before = server.CpuSeconds();
    const BenchClock::time_point launched = BenchClock::now();
    const ChildProcess process({command});
    waitUntilDrawn(watcher, launched);
    const double after = server.CpuSeconds();
    return (after - before) * 1000;
}

// What one launch sends the X server until its main window has drawn and
// settled, counted before it is ended, so that nothing of its end is.
XRequestCounter::Sent sentByLaunch(const std::string &command, XWindowWatcher &watcher)
{
    const XRequestCounter counter;
    watcher.ClearChanges();
    const BenchClock::time_point launched = BenchClock::now();
    const ChildProcess process({"env", "DISPLAY=" + counter.Display(), command});
    waitUntilDrawn(watcher, launched);
    return counter.SentSoFar();
}

// A single count each, the same from one launch to the next: the verdict
// compares the two counts.
void printCount(const std::string &figure, const std::string &floorFigure, double program, double bare, Unit unit)
{
    Samples programCount, bareCount;
    programCount.Add(program);
    bareCount.Add(bare);
    PrintRow({figure, programCount, unit, TargetText + std::string(", one count"),
              ToFloor::Ratios(programCount, bareCount), Verdict::Plain(program <= Target * bare)});
    PrintRow({floorFigure, bareCount, unit, "", std::nullopt, std::nullopt});
}

void benchmarkAtOnce(BenchOptions options, const Programs &programs, XWindowWatcher &watcher)
{
    const int one = ChildProcess::FirstProcessor();
    Samples all, bareAll, pinned, barePinned;
    const auto enough = [&] {
        return PairsEnough(ToFloor::Ratios(all, bareAll), Target)
               && PairsEnough(ToFloor::Ratios(pinned, barePinned), Target);
    };
    const int least = options.Count(10, 1);
    const int most = options.Count(40, 1);
    for (int i = 0; i < most && (i < least || !enough()); ++i) {
        all.Add(launchAtOnce(programs.Program, std::nullopt, watcher));
        bareAll.Add(launchAtOnce(programs.Bare, std::nullopt, watcher));
        pinned.Add(launchAtOnce(programs.Program, one, watcher));
        barePinned.Add(launchAtOnce(programs.Bare, one, watcher));
    }
    PrintPair({"20 launches at once until all are mapped", all, "  floor: 20 bare Qt windows at once", bareAll,
               Units::Milliseconds, TargetText, ToFloor::Kind::Ratio, Target});
    PrintPair({"  the same, the launched programs on one processor", pinned,
               "  floor: the same, bare Qt on one processor", barePinned, Units::Milliseconds, TargetText,
               ToFloor::Kind::Ratio, Target});
    PrintNote("launches at once: " + std::to_string(all.Count()) + " rounds of " + std::to_string(AtOnce)
              + " each way");
}

void benchmarkServerCpu(BenchOptions options, const Programs &programs, XServerClock server, XWindowWatcher &watcher)
{
    Samples program, bare;
    const int least = options.Count(20, 1);
    const int most = options.Count(120, 1);
    for (int i = 0; i < most && (i < least || !PairsEnough(ToFloor::Ratios(program, bare), Target)); ++i) {
        program.Add(serverCpuOfLaunch(programs.Program, server, watcher));
        bare.Add(serverCpuOfLaunch(programs.Bare, server, watcher));
    }
    PrintPair({"X server's CPU for one launch, to first content and settled", program,
               "  floor: the same, bare Qt window", bare, Units::Milliseconds, TargetText, ToFloor::Kind::Ratio,
               Target});
}

void benchmarkRequests(const Programs &programs, XWindowWatcher &watcher)
{
    const XRequestCounter::Sent program = sentByLaunch(programs.Program, watcher);
    const XRequestCounter::Sent bare = sentByLaunch(programs.Bare, watcher);
    printCount("requests one launch sends the X server, to first content and settled",
               "  floor: the same, bare Qt window", static_cast<double>(program.Requests),
               static_cast<double>(bare.Requests), Units::Requests);
    printCount("bytes one launch sends the X server, to first content and settled", "  floor: the same, bare Qt window",
               static_cast<double>(program.Bytes) / 1024, static_cast<double>(bare.Bytes) / 1024, Units::KiB);
}

void benchmark(BenchOptions options)
{
    const Programs programs;
    XWindowWatcher watcher;
    watcher.WatchNewWindows();
    watcher.WatchDrawnContent(StartCaption);
    // Once each first, so that every measured launch finds the same warm
    // caches.
    const XServerClock server;
    serverCpuOfLaunch(programs.Program, server, watcher);
    serverCpuOfLaunch(programs.Bare, server, watcher);

    benchmarkAtOnce(options, programs, watcher);
    benchmarkServerCpu(options, programs, server, watcher);
    benchmarkRequests(programs, watcher);
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        benchmark(BenchOptions::Parse(argc, argv));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_launches: %s\n", error.what());
        return 1;
    }
    return 0;
}
