#ifndef SPINNINGCLOCK_H
#define SPINNINGCLOCK_H

#include "formkit/threads/clock.h"

// The program's worker with its pacing wait written as a bare poll: while
// one lives it is the layer's clock, and a pause reads the millisecond
// counter and the dialog's visibility over and over, never sleeping, for
// the whole half second. Built only for the benchmarks, as the baseline that
// the worker's sleeping wait is measured against; the worker and Start are
// the program's own.
class SpinningClock final : public TClock
{
public:
    SpinningClock() { Install(this); }
    ~SpinningClock() override { Install(nullptr); }

    SpinningClock(const SpinningClock &) = delete;
    SpinningClock &operator=(const SpinningClock &) = delete;

    std::uint32_t Milliseconds() override { return TClock::Default().Milliseconds(); }
    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override;
};

#endif
