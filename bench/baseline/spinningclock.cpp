#include "spinningclock.h"

// The literal poll: no pause between its passes, on purpose. The lock is let
// go for it, as a sleeping wait lets it go, so that the GUI thread can hide
// the dialog meanwhile; what "done" reads of a control is atomic.
void SpinningClock::Sleep(std::condition_variable_any &, std::unique_lock<std::mutex> &lock,
                          std::stop_token stop, // clazy:exclude=function-args-by-ref as the interface takes it
                          std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    const std::uint32_t start = Milliseconds();
    const auto length = static_cast<std::uint32_t>(interval.count());
    lock.unlock();
    while (Milliseconds() - start < length && !stop.stop_requested() && !done()) {
    }
    lock.lock();
}
