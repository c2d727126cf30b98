/*
 * Gathers counter readings in one process-wide list behind a mutex, because the observer is a
 * static function with no probe to write to; constructing a probe empties the list.
 */
#include "clockprobe.h"

#include <mutex>

namespace {

// Filled on whichever thread reads the counter, read on the benchmark's.
struct Kept
{
    std::mutex Mutex;
    std::vector<ClockProbe::Reading> Readings;
};

Kept &kept()
{
    static Kept kept;
    return kept;
}

} // namespace

ClockProbe::ClockProbe() : m_observed(&ClockProbe::Keep)
{
    const std::lock_guard lock(kept().Mutex);
    kept().Readings.clear();
    kept().Readings.reserve(256);
}

std::vector<ClockProbe::Reading> ClockProbe::Readings() const
{
    const std::lock_guard lock(kept().Mutex);
    return kept().Readings;
}

void ClockProbe::Keep(std::uint32_t value)
{
    // Taken before the lock, so that waiting for the mutex cannot delay the recorded moment.
    const BenchClock::time_point at = BenchClock::now();
    const std::lock_guard lock(kept().Mutex);
    kept().Readings.push_back({at, value});
}
