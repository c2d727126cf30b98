#ifndef TESTCLOCK_H
#define TESTCLOCK_H

#include "formkit/threads/clock.h"

#include <cstdint>

// The layer's clock while one lives: the system's counter shifted, so that
// a test can place the counter's wrap inside a pause of its choosing; run
// faster, so that a test can drive many paced runs in little time; or
// stopped, so that a pause ends only when something wakes it. One at a time.
class TTestClock final : public TClock
{
public:
    struct Setting
    {
        std::uint32_t Offset = 0;
        // Counter milliseconds to a real one; pauses last that much shorter.
        std::uint32_t Scale = 1;
        // The counter stays where it was and no pause ever times out.
        bool Stopped = false;
    };

    explicit TTestClock(Setting setting);
    ~TTestClock() override;

    TTestClock(const TTestClock &) = delete;
    TTestClock &operator=(const TTestClock &) = delete;

    std::uint32_t Milliseconds() override;
    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override;

private:
    const Setting m_setting;
    const std::uint32_t m_stoppedAt;
};

#endif
