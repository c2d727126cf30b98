#include "testclock.h"

TTestClock::TTestClock(Setting setting)
    : m_setting{setting.Offset, setting.Scale == 0 ? 1 : setting.Scale, setting.Stopped},
      m_stoppedAt(TClock::Default().Milliseconds() + setting.Offset)
{
    Install(this);
}

TTestClock::~TTestClock()
{
    Install(nullptr);
}

std::uint32_t TTestClock::Milliseconds()
{
    if (m_setting.Stopped)
        return m_stoppedAt;
    // Unsigned arithmetic: shifted or scaled, the counter wraps as it should.
    return TClock::Default().Milliseconds() * m_setting.Scale + m_setting.Offset;
}

void TTestClock::Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
                       std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    if (m_setting.Stopped) {
        wake.wait(lock, std::move(stop), done);
        return;
    }
    // Rounded up, so that a short pause of a fast clock still sleeps and does
    // not spin.
    const auto scale = static_cast<std::chrono::milliseconds::rep>(m_setting.Scale);
    const std::chrono::milliseconds real((interval.count() + scale - 1) / scale);
    wake.wait_for(lock, std::move(stop), real, done);
}
