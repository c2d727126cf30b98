#ifndef CLOCKPROBE_H
#define CLOCKPROBE_H

#include "support/benchclock.h"

#include "formkit/testing.h"

#include <cstdint>
#include <vector>

// Sees the worker read its millisecond counter: while a probe lives, each
// reading the program makes of timeGetTime is kept with the moment it was
// made. The worker reads the counter once when a pause begins, right after
// its update has returned, and again each time it wakes, so the readings
// mark where every pause starts and ends. One probe at a time.
class ClockProbe
{
public:
    struct Reading
    {
        BenchClock::time_point At;
        std::uint32_t Value;
    };

    ClockProbe();

    ClockProbe(const ClockProbe &) = delete;
    ClockProbe &operator=(const ClockProbe &) = delete;

    // The readings kept so far, oldest first.
    std::vector<Reading> Readings() const;

private:
    static void Keep(std::uint32_t value);

    FormKitTesting::ClockReadsObserved m_observed;
};

#endif
