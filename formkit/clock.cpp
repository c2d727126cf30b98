/*
 * Makes a 32-bit millisecond counter out of the steady clock, with a scale and an offset that
 * tests set through atomics, and converts intervals of that counter back to real time.
 */
#include "clock.h"
#include "testing.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<std::uint32_t> clockOffset{0};
std::atomic<std::uint32_t> timeScale{1};
std::atomic<FormKitTesting::ClockReadsObserved::Observer> clockObserver{nullptr};

} // namespace

std::uint32_t timeGetTime()
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    // Unsigned arithmetic: scaled or not, the counter wraps as it should.
    const std::uint32_t value = static_cast<std::uint32_t>(now.count()) * timeScale.load(std::memory_order_relaxed)
                              + clockOffset.load(std::memory_order_relaxed);
    // The observer runs on the calling thread, before the caller gets the same value.
    if (const auto observer = clockObserver.load(std::memory_order_acquire))
        observer(value);
    return value;
}

std::chrono::milliseconds RealTimeOf(std::chrono::milliseconds counterTime)
{
    const auto scale = static_cast<std::chrono::milliseconds::rep>(timeScale.load(std::memory_order_relaxed));
    if (counterTime.count() <= 0 || scale <= 1)
        return counterTime;
    // Rounds up: at scale 10, 25 ms gives (25 + 9) / 10 = 3 ms, and 1 ms gives 1, not 0.
    return std::chrono::milliseconds((counterTime.count() + scale - 1) / scale);
}

void FormKitTesting::SetTimeScale(std::uint32_t scale)
{
    // A scale of 0 would stop the counter, so it counts as 1.
    timeScale.store(scale == 0 ? 1 : scale, std::memory_order_relaxed);
}

void FormKitTesting::SetClockOffset(std::uint32_t offset)
{
    clockOffset.store(offset, std::memory_order_relaxed);
}

FormKitTesting::ClockReadsObserved::ClockReadsObserved(Observer observer)
{
    clockObserver.store(observer, std::memory_order_release);
}

FormKitTesting::ClockReadsObserved::~ClockReadsObserved()
{
    clockObserver.store(nullptr, std::memory_order_release);
}
