#include "clock.h"
#include "testing.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<std::uint32_t> clockOffset{0};

} // namespace

std::uint32_t timeGetTime()
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(now.count()) + clockOffset.load(std::memory_order_relaxed);
}

void FormKitTesting::SetClockOffset(std::uint32_t offset)
{
    clockOffset.store(offset, std::memory_order_relaxed);
}
