// How fast the program answers on a display reached over a network: every
// byte between a program and the X server goes through a proxy that holds it
// back 10 ms each way, a 20 ms round trip, so that every wait for the
// server's answer costs what it costs over ssh or a VPN. Measured, each
// beside bare Qt over the same link, the two turn about: from the launch
// until the main window is mapped and until it shows its first content (the
// Start button drawn with its caption), and in a run, from the Start click
// until the dialog is drawn and from the Cancel click until the main window
// is enabled again.
//
// Launched programs reach the display through the proxy; so does this
// benchmark's own application object, which holds the program's forms and
// the bare run for Start and Cancel. The benchmark watches and clicks on
// connections of its own straight to the server: every moment is taken
// where the desktop shows it, with no delay of its own.

#include "support/barecycles.h"
#include "support/benchmain.h"
#include "support/childprocess.h"
#include "support/delayproxy.h"
#include "support/guiwait.h"
#include "support/mainwindowwait.h"
#include "support/options.h"
#include "support/programdriver.h"
#include "support/report.h"
#include "support/xinput.h"
#include "support/xwindowwatcher.h"

#include "formkit/application/platformintegration.h"

#include <QByteArray>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Half the round trip, each way.
constexpr auto OneWay = 10ms;
constexpr double RoundTripMs = 2 * std::chrono::duration<double, std::milli>(OneWay).count();
// An X display N takes TCP connections on this port + N.
constexpr int XTcpPort = 6000;

constexpr double LaunchTarget = 1.00;

// Where both main windows have their Start button, and both dialogs their
// Cancel button, inside its edge.
constexpr XWindowWatcher::Area StartCaption{8 + 4, 8 + 4, 75 - 8, 25 - 8};
constexpr XWindowWatcher::Area CancelCaption{136 + 4, 80 + 4, 75 - 8, 25 - 8};

// Over the link, a window may take a second or two to come.
constexpr auto Patience = 10s;
// Cancel comes this long after the dialog is drawn, within the run's first
// pause, as a user's does.
constexpr auto BeforeCancel = 50ms;

// The display's number in $DISPLAY ("host:N.S", ":N").
int displayNumber(const std::string &display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size())
        throw std::runtime_error("no display number in DISPLAY=" + display);
    return std::stoi(display.substr(colon + 1));
}

// Fails early, and says why, when the server cannot be reached over TCP.
void requireReachable(const std::string &display)
{
    xcb_connection_t *connection = xcb_connect(display.c_str(), nullptr);
    const bool reached = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!reached)
        throw std::runtime_error("the X server does not take connections over TCP on the loopback address "
                                 "(scripts/desktop.py --listen-tcp starts one that does)");
}

double since(BenchClock::time_point from, std::optional<BenchClock::time_point> at)
{
    return at ? Milliseconds(*at - from) : 0.0;
}

void launchPairs(const char *direct, BenchOptions options)
{
    XWindowWatcher watcher(direct);
    watcher.WatchNewWindows();
    watcher.WatchDrawnContent(StartCaption);
    const auto launch = [&](const char *path) {
        watcher.ClearChanges();
        const BenchClock::time_point launched = BenchClock::now();
        const ChildProcess process({path});
        return WaitForMainWindow(watcher, launched);
    };
    // Once each first, so that every measured launch finds the same warm
    // caches.
    if (!options.Quick) {
        launch(WAITFORM_PROGRAM);
        launch(WAITFORM_BARE_WINDOW);
    }

    Samples mapped, bareMapped, drawn, bareDrawn;
    const auto enough = [&] {
        return PairsEnough(ToFloor::Ratios(mapped, bareMapped), LaunchTarget)
               && PairsEnough(ToFloor::Ratios(drawn, bareDrawn), LaunchTarget);
    };
    const int least = options.Count(15, 1);
    const int most = options.Count(60, 1);
    for (int i = 0; i < most && (i < least || !enough()); ++i) {
        const StartupMoments program = launch(WAITFORM_PROGRAM);
        const StartupMoments bare = launch(WAITFORM_BARE_WINDOW);
        mapped.Add(program.MappedMs);
        drawn.Add(program.DrawnMs);
        bareMapped.Add(bare.MappedMs);
        bareDrawn.Add(bare.DrawnMs);
    }
    PrintPair({"remote, 20 ms round trip: launch to main window mapped", mapped,
               "  floor: bare Qt window mapped over the same link", bareMapped, Units::Milliseconds, "<= 1.00x floor",
               ToFloor::Kind::Ratio, LaunchTarget});
    PrintPair({"remote: launch to main window's first content, Start drawn", drawn,
               "  floor: bare Qt window's Start drawn over the same link", bareDrawn, Units::Milliseconds,
               "<= 1.00x floor", ToFloor::Kind::Ratio, LaunchTarget});
    PrintNote("remote: " + std::to_string(mapped.Count()) + " pairs of launches");
}

// The moments of one Start/Cancel cycle, in milliseconds from its click.
struct Cycle
{
    double DrawnMs = 0; // Start to the dialog drawn
    double EnabledMs = 0; // Cancel to the main window enabled
    double HiddenMs = 0; // Cancel to the dialog gone from the screen
};

Cycle programCycle(ProgramDriver &driver)
{
    driver.ClearLog();
    const BenchClock::time_point started = driver.ClickStart();
    if (!GuiWait::Until([&] { return driver.DialogDrawnAfter(started) && driver.StepsAfter(started) > 0; }, Patience))
        throw std::runtime_error("Start did not bring up the dialog drawn");
    Cycle cycle;
    cycle.DrawnMs = since(started, driver.DialogDrawnAfter(started));
    GuiWait::For(BeforeCancel);

    const BenchClock::time_point cancelled = driver.ClickCancel();
    if (!GuiWait::Until([&] { return driver.DialogHiddenAfter(cancelled) && driver.MainEnabledAfter(cancelled); },
                        Patience))
        throw std::runtime_error("Cancel did not hide the dialog and give the main window back");
    cycle.EnabledMs = since(cancelled, driver.MainEnabledAfter(cancelled));
    cycle.HiddenMs = since(cancelled, driver.DialogHiddenAfter(cancelled));
    if (!driver.WaitUntilIdle(Patience))
        throw std::runtime_error("a cancelled run's worker did not end");
    return cycle;
}

// The same cycle on the bare run, its dialog drawn and its main window
// enabled seen as the program's are.
Cycle bareCycle(BareCycles &bare)
{
    const BareCycles::Moments moments = bare.Run(BeforeCancel);
    Cycle cycle;
    cycle.DrawnMs = since(moments.Started, moments.Reached);
    cycle.EnabledMs = since(moments.Cancelled, moments.Enabled);
    cycle.HiddenMs = since(moments.Cancelled, moments.Hidden);
    return cycle;
}

struct Series
{
    Samples Drawn, Enabled, Hidden;

    void Add(const Cycle &cycle)
    {
        Drawn.Add(cycle.DrawnMs);
        Enabled.Add(cycle.EnabledMs);
        Hidden.Add(cycle.HiddenMs);
    }
};

void reportCycles(const Series &program, const Series &bare)
{
    const std::string target = "<= floor + 20 ms";
    PrintPair({"remote: Start click to dialog drawn", program.Drawn, "  floor: bare Qt dialog drawn over the same link",
               bare.Drawn, Units::Milliseconds, target, ToFloor::Kind::Difference, RoundTripMs});
    const ToFloor enabled = ToFloor::Differences(program.Enabled, bare.Enabled);
    PrintRow({"remote: Cancel click to main window enabled", program.Enabled, Units::Milliseconds, target, enabled,
              Verdict::AtMost(enabled, RoundTripMs)});
    PrintRow({"  of it: Cancel click to dialog hidden", program.Hidden, Units::Milliseconds, "",
              ToFloor::Differences(program.Hidden, bare.Hidden), std::nullopt});
    PrintRow({"  floor: the bare run's main window enabled", bare.Enabled, Units::Milliseconds, "", std::nullopt,
              std::nullopt});
    PrintNote("remote: " + std::to_string(program.Drawn.Count()) + " pairs of Start/Cancel cycles");
}

void cyclePairs(const char *direct, BenchOptions options)
{
    XWindowWatcher watcher(direct);
    watcher.WatchDrawnContent(CancelCaption);
    XInput input(direct);
    ProgramDriver driver(watcher, input);
    BareCycles bare(driver, watcher, XWindowWatcher::Seen::Drawn, Patience);
    // The first cycles load what a run needs for good: the dialog's window,
    // fonts, the thread's stack.
    for (int i = 0; i < options.Count(3, 0); ++i) {
        programCycle(driver);
        bareCycle(bare);
    }

    Series program, floor;
    const auto enough = [&] {
        return PairsEnough(ToFloor::Differences(program.Drawn, floor.Drawn), RoundTripMs)
               && PairsEnough(ToFloor::Differences(program.Enabled, floor.Enabled), RoundTripMs);
    };
    const int least = options.Count(20, 1);
    const int most = options.Count(80, 1);
    for (int i = 0; i < most && (i < least || !enough()); ++i) {
        program.Add(programCycle(driver));
        floor.Add(bareCycle(bare));
    }
    reportCycles(program, floor);
}

} // namespace

int main(int argc, char *argv[])
{
    // The benchmark's own connections go straight to the display; the
    // programs' and its application object's go through the proxy, which
    // $DISPLAY names from here on.
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_remote: no X server: set DISPLAY\n");
        return 1;
    }
    try {
        const DelayProxy proxy(static_cast<std::uint16_t>(XTcpPort + displayNumber(display.toStdString())), OneWay);
        if (proxy.Port() <= XTcpPort)
            throw std::runtime_error("the proxy's port is no X display's");
        const std::string remote = "127.0.0.1:" + std::to_string(proxy.Port() - XTcpPort);
        requireReachable(remote);
        const std::string direct = display.toStdString();
        qputenv("DISPLAY", QByteArray::fromStdString(remote));
        return RunInApplication("bench_remote", argc, argv, [&direct](BenchOptions options) {
            launchPairs(direct.c_str(), options);
            cyclePairs(direct.c_str(), options);
        });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_remote: %s\n", error.what());
        return 1;
    }
}
