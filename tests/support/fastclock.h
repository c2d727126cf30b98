#ifndef FASTCLOCK_H
#define FASTCLOCK_H

#include "formkit/threads/clock.h"

#include <cstdint>

// The layer's clock while one lives: the system's counter run faster, so
// that a test can drive many paced runs in little time. One at a time.
class TFastClock final : public TClock
{
public:
    // "scale" counter milliseconds to a real one; pauses last that much
    // shorter.
    explicit TFastClock(std::uint32_t scale);
    ~TFastClock() override;

    TFastClock(const TFastClock &) = delete;
    TFastClock &operator=(const TFastClock &) = delete;

    std::uint32_t Milliseconds() override;
    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override;

private:
    const std::uint32_t m_scale;
};

#endif
