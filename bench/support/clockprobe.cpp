/*
 * Passes clock calls on to TClock::Default() and logs each counter reading under a mutex, so that
 * Readings can copy the list while another thread adds to it.
 */
#include "clockprobe.h"

ClockProbe::ClockProbe()
{
    m_readings.reserve(256);
    Install(this);
}

ClockProbe::~ClockProbe()
{
    Install(nullptr);
}

std::vector<ClockProbe::Reading> ClockProbe::Readings() const
{
    const std::lock_guard lock(m_mutex);
    return m_readings;
}

std::uint32_t ClockProbe::Milliseconds()
{
    const std::uint32_t value = TClock::Default().Milliseconds();
    // Stamped before the lock, so that waiting for the mutex does not delay the recorded moment.
    const BenchClock::time_point at = BenchClock::now();
    const std::lock_guard lock(m_mutex);
    m_readings.push_back({at, value});
    return value;
}

void ClockProbe::Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
                       std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    TClock::Default().Sleep(wake, lock, std::move(stop), interval, done);
}
