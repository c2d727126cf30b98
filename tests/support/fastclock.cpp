#include "fastclock.h"

TFastClock::TFastClock(std::uint32_t scale) : m_scale(scale == 0 ? 1 : scale)
{
    Install(this);
}

TFastClock::~TFastClock()
{
    Install(nullptr);
}

std::uint32_t TFastClock::Milliseconds()
{
    // Unsigned arithmetic: scaled, the counter wraps as it should.
    return TClock::Default().Milliseconds() * m_scale;
}

void TFastClock::Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
                       std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    // Rounded up, so that a short pause of a fast clock still sleeps and does
    // not spin.
    const auto scale = static_cast<std::chrono::milliseconds::rep>(m_scale);
    const std::chrono::milliseconds real((interval.count() + scale - 1) / scale);
    wake.wait_for(lock, std::move(stop), real, done);
}
