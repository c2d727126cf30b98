// How fast the program comes up and how much memory it holds: from the
// launch until the main window shows its first content (the Start button
// drawn with its caption) and until the server maps it, and the process's
// peak resident memory, once started and again after one Start/Cancel, each
// beside a main window of the same size, font and icon on bare Qt, launched
// alternately in the same run.

#include "support/childprocess.h"
#include "support/mainwindowwait.h"
#include "support/options.h"
#include "support/processmeter.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t SpaceKey = 0x20;
// Long enough for the window manager to focus a new window and for Qt to
// put the keyboard focus on its first button, and for first paints.
constexpr auto Settle = 300ms;

// The middle of the dialog's Cancel button, inside the dialog.
constexpr std::pair<int, int> CancelCentre{136 + 75 / 2, 80 + 25 / 2};

// Where both main windows have their Start button, inside its edge.
constexpr XWindowWatcher::Area StartCaption{8 + 4, 8 + 4, 75 - 8, 25 - 8};

// The targets, as ratios to the bare window's figures.
constexpr double DrawnTarget = 1.05;
constexpr double MappedTarget = 1.15;
constexpr double PeakTarget = 1.05;
constexpr double PeakAfterRunTarget = 1.15;

struct Launch
{
    double DrawnMs = 0;
    double MappedMs = 0;
    double PeakStartedMiB = 0;
    double PeakAfterRunMiB = 0;
};

double peakMiB(const ChildProcess &process)
{
    return static_cast<double>(ProcessMeter::StatusKiB(process.Pid(), "VmHWM")) / 1024;
}

// Launches the program and waits for its main window on the screen; with
// "useIt", Start is pressed on the keyboard and Cancel clicked, the way a
// user who tries the program does, before the peak is read again.
Launch launch(const char *path, const char *argument, XWindowWatcher &watcher, XInput &input, bool useIt)
{
    watcher.ClearChanges();
    Launch result;
    const BenchClock::time_point launched = BenchClock::now();
    const ChildProcess process(argument ? std::vector<std::string>{path, argument} : std::vector<std::string>{path});
    const StartupMoments up = WaitForMainWindow(watcher, launched);
    result.MappedMs = up.MappedMs;
    result.DrawnMs = up.DrawnMs;
    std::this_thread::sleep_for(Settle);
    result.PeakStartedMiB = peakMiB(process);
    if (!useIt)
        return result;

    const BenchClock::time_point started = BenchClock::now();
    input.TapKey(SpaceKey);
    const XWindowWatcher::Change dialog = RequireChange(watcher, 0, XWindowWatcher::Seen::Shown, started,
                                                        "Start on the keyboard did not bring up the dialog");
    std::this_thread::sleep_for(Settle);
    // Cancel is clicked: a window manager need not give a new dialog the
    // keyboard focus at once, and a key sent before it does goes to the
    // disabled main window.
    input.MoveTo(dialog.Window, CancelCentre.first, CancelCentre.second);
    input.PressButton();
    const BenchClock::time_point cancelled = input.ReleaseButton();
    RequireChange(watcher, dialog.Window, XWindowWatcher::Seen::Hidden, cancelled, "Cancel did not hide the dialog");
    std::this_thread::sleep_for(Settle);
    result.PeakAfterRunMiB = peakMiB(process);
    return result;
}

void benchmark(BenchOptions options)
{
    XWindowWatcher watcher;
    watcher.WatchNewWindows();
    watcher.WatchDrawnContent(StartCaption);
    XInput input;
    // Once each first, so that every measured launch finds the same warm
    // caches.
    launch(WAITFORM_PROGRAM, nullptr, watcher, input, false);
    launch(WAITFORM_BARE_WINDOW, nullptr, watcher, input, false);

    Samples drawn, bareDrawn, mapped, bareMapped, peak, peakAfterRun, barePeak;
    // Pairs are taken until every judged figure's interval has decided its
    // target, or is narrower than the target's margin, within a bound that
    // keeps the whole run of the benchmarks within its half hour.
    const auto enough = [&] {
        return PairsEnough(ToFloor::Ratios(drawn, bareDrawn), DrawnTarget)
               && PairsEnough(ToFloor::Ratios(mapped, bareMapped), MappedTarget)
               && PairsEnough(ToFloor::Ratios(peak, barePeak), PeakTarget)
               && PairsEnough(ToFloor::Ratios(peakAfterRun, barePeak), PeakAfterRunTarget);
    };
    const int least = options.Count(20, 1);
    const int most = options.Count(120, 1);
    for (int i = 0; i < most && (i < least || !enough()); ++i) {
        const Launch program = launch(WAITFORM_PROGRAM, nullptr, watcher, input, true);
        const Launch bare = launch(WAITFORM_BARE_WINDOW, nullptr, watcher, input, false);
        drawn.Add(program.DrawnMs);
        mapped.Add(program.MappedMs);
        peak.Add(program.PeakStartedMiB);
        peakAfterRun.Add(program.PeakAfterRunMiB);
        bareDrawn.Add(bare.DrawnMs);
        bareMapped.Add(bare.MappedMs);
        barePeak.Add(bare.PeakStartedMiB);
    }
    PrintPair({"launch to main window's first content, Start drawn", drawn,
               "  floor: bare Qt window, same size, font and icon", bareDrawn, Units::Milliseconds, "<= 1.05x floor",
               ToFloor::Kind::Ratio, DrawnTarget});
    PrintPair({"launch to main window mapped", mapped, "  floor: the bare window mapped", bareMapped,
               Units::Milliseconds, "<= 1.15x floor", ToFloor::Kind::Ratio, MappedTarget});
    const ToFloor peakRatio = ToFloor::Ratios(peak, barePeak);
    const ToFloor peakAfterRunRatio = ToFloor::Ratios(peakAfterRun, barePeak);
    PrintRow({"peak resident memory, started", peak, Units::MiB, "<= 1.05x floor", peakRatio,
              Verdict::AtMost(peakRatio, PeakTarget)});
    PrintRow({"peak resident memory, after one Start/Cancel", peakAfterRun, Units::MiB, "<= 1.15x floor",
              peakAfterRunRatio, Verdict::AtMost(peakAfterRunRatio, PeakAfterRunTarget)});
    PrintRow({"  floor: bare Qt window, started", barePeak, Units::MiB, "", std::nullopt, std::nullopt});
    PrintNote("start-up: " + std::to_string(drawn.Count()) + " pairs of launches");
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        benchmark(BenchOptions::Parse(argc, argv));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
