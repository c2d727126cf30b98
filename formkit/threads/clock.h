#ifndef FORMKIT_CLOCK_H
#define FORMKIT_CLOCK_H

#include "formkit/core/replaceable.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>

// The layer's time: the millisecond counter, and the sleep that paces a
// worker by it. The system's unless a test has installed its own.
class TClock : public TReplaceable<TClock>
{
public:
    virtual ~TClock() = default;

    // The counter. It is 32 bits wide and wraps about every 49.7 days, so
    // intervals must be taken as unsigned differences. Any thread.
    virtual std::uint32_t Milliseconds() = 0;

    // Sleeps with "lock" released until "wake" is notified and "done" holds,
    // a stop is requested through "stop", or "interval" has passed on this
    // clock, whichever comes first. "done" is checked with the lock held.
    virtual void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
                       std::chrono::milliseconds interval, const std::function<bool()> &done) = 0;

    // The system's monotonic clock.
    static TClock &Default();
};

// The counter of the clock in use: "timeGetTime() - start" stays right
// across the wrap.
std::uint32_t timeGetTime();

#endif
