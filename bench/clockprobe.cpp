#include "clockprobe.h"

#include <mutex>

namespace {

std::mutex readingsMutex;
std::vector<ClockProbe::Reading> readings;

} // namespace

ClockProbe::ClockProbe() : m_observed(&ClockProbe::Keep)
{
    const std::lock_guard lock(readingsMutex);
    readings.clear();
    readings.reserve(256);
}

std::vector<ClockProbe::Reading> ClockProbe::Readings() const
{
    const std::lock_guard lock(readingsMutex);
    return readings;
}

void ClockProbe::Keep(std::uint32_t value)
{
    const BenchClock::time_point at = BenchClock::now();
    const std::lock_guard lock(readingsMutex);
    readings.push_back({at, value});
}
