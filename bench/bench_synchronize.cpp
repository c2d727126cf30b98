// What an empty Synchronize costs the worker: from the call until it
// returns, the GUI thread woken, the call run and the worker woken again,
// beside a blocking queued call of bare Qt made the same way in the same
// run, in alternating blocks so that both see the same machine.

#include "emptycallthread.h"

#include "support/benchclock.h"
#include "support/guiwait.h"
#include "support/options.h"
#include "support/report.h"

#include "formkit/application.h"

#include <QObject>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto PauseBetweenCalls = 1000us;
constexpr int CallsPerBlock = 50;

Samples measureSynchronize(int calls)
{
    std::atomic<bool> finished{false};
    const auto thread = std::make_unique<TEmptyCallThread>(calls, PauseBetweenCalls, [&finished] {
        finished = true;
        GuiWait::Poke();
    });
    thread->Resume();
    if (!GuiWait::Until([&] { return finished.load(); }, 30s))
        throw std::runtime_error("the synchronized calls did not finish");
    return thread->RoundTripsUs();
}

Samples measureBareQt(QObject &receiver, int calls)
{
    Samples roundTrips;
    std::atomic<bool> finished{false};
    std::thread thread([&] {
        for (int i = 0; i < calls; ++i) {
            const BenchClock::time_point called = BenchClock::now();
            QMetaObject::invokeMethod(&receiver, [] {}, Qt::BlockingQueuedConnection);
            roundTrips.Add(Milliseconds(BenchClock::now() - called) * 1000);
            std::this_thread::sleep_for(PauseBetweenCalls);
        }
        finished = true;
        GuiWait::Poke();
    });
    GuiWait::Until([&] { return finished.load(); }, 30s);
    thread.join();
    return roundTrips;
}

void benchmark(const BenchOptions &options)
{
    QObject receiver;
    measureSynchronize(CallsPerBlock);
    measureBareQt(receiver, CallsPerBlock);

    Samples synchronize, bare;
    for (int block = 0; block < options.Count(8, 1); ++block) {
        synchronize.Append(measureSynchronize(CallsPerBlock));
        bare.Append(measureBareQt(receiver, CallsPerBlock));
    }
    const double ratio = synchronize.Median() / bare.Median();
    PrintRow({"empty Synchronize round trip from the worker", synchronize, Units::Microseconds, "<= 1.2x floor",
              ratio, ratio <= 1.2});
    PrintRow({"  floor: bare Qt blocking queued call", bare, Units::Microseconds, "", std::nullopt, std::nullopt});
}

} // namespace

int main(int argc, char *argv[])
{
    const BenchOptions options = BenchOptions::Parse(argc, argv);
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        benchmark(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_synchronize: %s\n", error.what());
        return 1;
    }
    return 0;
}
