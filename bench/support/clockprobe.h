#ifndef CLOCKPROBE_H
#define CLOCKPROBE_H

#include "support/benchclock.h"

#include "formkit/threads/clock.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Sees the worker read its millisecond counter: while a probe lives it is
// the layer's clock, the system's own with each reading kept beside the
// moment it was made. The worker reads the counter once when a pause begins,
// right after its update has returned, and again each time it wakes, so the
// readings mark where every pause starts and ends. One probe at a time.
class ClockProbe final : public TClock
{
public:
    struct Reading
    {
        BenchClock::time_point At;
        std::uint32_t Value;
    };

    ClockProbe();
    ~ClockProbe() override;

    ClockProbe(const ClockProbe &) = delete;
    ClockProbe &operator=(const ClockProbe &) = delete;

    // The readings kept so far, oldest first.
    std::vector<Reading> Readings() const;

    std::uint32_t Milliseconds() override;
    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override;

private:
    mutable std::mutex m_mutex;
    std::vector<Reading> m_readings;
};

#endif
