#ifndef BENCHCLOCK_H
#define BENCHCLOCK_H

#include <chrono>

// Every timestamp of the benchmarks comes from one monotonic clock, so that
// moments taken on different threads compare.
using BenchClock = std::chrono::steady_clock;

inline double Milliseconds(BenchClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

#endif
