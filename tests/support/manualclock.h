#ifndef MANUALCLOCK_H
#define MANUALCLOCK_H

#include "formkit/threads/clock.h"

#include <QList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The layer's clock in the test's hands while one lives: its counter moves
// only when the test advances it, so that a pause ends exactly where the
// test puts the time and never because the machine was slow; and it keeps
// every sleep asked of it. Never advanced, it is a stopped clock, on which a
// pause ends only when something wakes it. One at a time.
class TManualClock final : public TClock
{
public:
    // A sleep as it was asked: the counter as it began, and for how long.
    struct Request
    {
        std::uint32_t At = 0;
        std::chrono::milliseconds Interval{0};
    };

    explicit TManualClock(std::uint32_t start = 0);
    // Ends the sleeps still going, as if their time had passed, and waits
    // until they have returned: a test that failed midway leaves no worker
    // asleep on a clock that is gone. The worker must be done with the clock
    // by the time the test ends, so that none reads it from here on.
    ~TManualClock() override;

    TManualClock(const TManualClock &) = delete;
    TManualClock &operator=(const TManualClock &) = delete;

    // Moves the counter on; each sleep whose interval has now passed ends.
    // Any thread.
    void Advance(std::chrono::milliseconds by);

    // The sleeps asked so far, oldest first, and how many are going on now.
    // Any thread.
    QList<Request> Requests() const;
    int Sleeping() const;

    std::uint32_t Milliseconds() override;
    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override;

private:
    mutable std::mutex m_mutex;
    std::uint32_t m_now;
    QList<Request> m_requests;
    // What each sleep going on waits on, to be woken when time moves.
    std::vector<std::condition_variable_any *> m_sleepers;
    std::condition_variable m_sleeperReturned;
    bool m_released = false;
};

#endif
