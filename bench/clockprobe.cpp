#include "clockprobe.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<bool> armed{false};
std::mutex readingsMutex;
std::vector<ClockProbe::Reading> readings;

} // namespace

// The names the linker gives the wrapped function and the original one
// (timeGetTime's mangled name behind __wrap_ and __real_).
extern "C" std::uint32_t __real__Z11timeGetTimev();
extern "C" std::uint32_t __wrap__Z11timeGetTimev();

std::uint32_t __wrap__Z11timeGetTimev()
{
    const std::uint32_t value = __real__Z11timeGetTimev();
    if (armed.load(std::memory_order_relaxed)) {
        const BenchClock::time_point at = BenchClock::now();
        const std::lock_guard lock(readingsMutex);
        readings.push_back({at, value});
    }
    return value;
}

void ClockProbe::Arm()
{
    const std::lock_guard lock(readingsMutex);
    readings.clear();
    readings.reserve(256);
    armed.store(true);
}

std::vector<ClockProbe::Reading> ClockProbe::Disarm()
{
    armed.store(false);
    const std::lock_guard lock(readingsMutex);
    return std::exchange(readings, {});
}
