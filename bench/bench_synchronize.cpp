// What an empty Synchronize costs the worker: from the call until it
// returns, the GUI thread woken, the call run and the worker woken again,
// beside an empty blocking queued call of bare Qt made from the same thread,
// the two turn about.

#include "roundtripthread.h"

#include "support/benchmain.h"
#include "support/guiwait.h"
#include "support/options.h"
#include "support/report.h"

#include "formkit/application/application.h"

#include <QObject>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

constexpr auto PauseBeforeCall = 1000us;
constexpr std::size_t CallsPerBlock = 50;

// One call beside the other is mostly the scheduler's noise; the pairs are
// blocks of fifty calls of each kind, made turn about, each block's median
// beside the other's.
Samples blockMedians(const Samples &calls)
{
    Samples medians;
    for (std::size_t first = 0; first < calls.Count(); first += CallsPerBlock) {
        Samples block;
        for (std::size_t i = first; i < calls.Count() && i < first + CallsPerBlock; ++i)
            block.Add(calls.Values()[i]);
        medians.Add(block.Median());
    }
    return medians;
}

void benchmark(BenchOptions options)
{
    QObject receiver;
    std::atomic<bool> finished{false};
    const auto thread = std::make_unique<TRoundTripThread>(options.Count(400, 50), PauseBeforeCall, receiver,
                                                           [&finished] {
                                                               finished = true;
                                                               GuiWait::Poke();
                                                           });
    thread->Resume();
    if (!GuiWait::Until([&] { return finished.load(); }, 60s))
        throw std::runtime_error("the calls did not finish");
    // "finished" is the body's last act, not its end: the worker may be
    // freed only once its body has returned.
    if (!TThread::WaitForAll(10s))
        throw std::runtime_error("the worker did not end");

    const Samples &synchronize = thread->SynchronizeUs();
    const Samples &bare = thread->BareQtUs();
    const ToFloor toFloor = ToFloor::Ratios(blockMedians(synchronize), blockMedians(bare));
    PrintRow({"empty Synchronize round trip from the worker", synchronize, Units::Microseconds, "<= 1.2x floor",
              toFloor, Verdict::AtMost(toFloor, 1.2)});
    PrintRow({"  floor: bare Qt blocking queued call", bare, Units::Microseconds, "", std::nullopt, std::nullopt});
}

} // namespace

int main(int argc, char *argv[])
{
    return RunInApplication("bench_synchronize", argc, argv, benchmark);
}
