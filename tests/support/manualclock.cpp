#include "manualclock.h"

#include <algorithm>

namespace {

// The sleeper's lock and the clock's own, taken and given up together, the
// sleeper's first: a sleep checks whether it is over with both held, so that
// neither what the sleeper's lock guards nor the counter can change between
// that check and its wait, and a wake cannot be lost.
class TBothLocks
{
public:
    TBothLocks(std::unique_lock<std::mutex> &sleepers, std::unique_lock<std::mutex> &clocks)
        : m_sleepers(sleepers),
          m_clocks(clocks)
    {
    }

    void lock()
    {
        m_sleepers.lock();
        m_clocks.lock();
    }

    void unlock()
    {
        m_clocks.unlock();
        m_sleepers.unlock();
    }

private:
    std::unique_lock<std::mutex> &m_sleepers;
    std::unique_lock<std::mutex> &m_clocks;
};

} // namespace

TManualClock::TManualClock(std::uint32_t start) : m_now(start)
{
    Install(this);
}

TManualClock::~TManualClock()
{
    // First, so that a worker that leaves its sleep reads the system's clock.
    Install(nullptr);
    std::unique_lock lock(m_mutex);
    m_released = true;
    for (std::condition_variable_any *sleeper : m_sleepers)
        sleeper->notify_all();
    m_sleeperReturned.wait(lock, [this] { return m_sleepers.empty(); });
}

void TManualClock::Advance(std::chrono::milliseconds by)
{
    const std::lock_guard lock(m_mutex);
    // Unsigned arithmetic: the counter wraps as it should.
    m_now += static_cast<std::uint32_t>(by.count());
    // Held meanwhile, so that no sleeper can leave and take its wake with it.
    for (std::condition_variable_any *sleeper : m_sleepers)
        sleeper->notify_all();
}

QList<TManualClock::Request> TManualClock::Requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int TManualClock::Sleeping() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_sleepers.size());
}

std::uint32_t TManualClock::Milliseconds()
{
    const std::lock_guard lock(m_mutex);
    return m_now;
}

void TManualClock::Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
                         std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    // The sleeper's lock is held already.
    std::unique_lock own(m_mutex);
    TBothLocks both(lock, own);
    const std::uint32_t start = m_now;
    m_requests.append({start, interval});
    m_sleepers.push_back(&wake);
    wake.wait(both, std::move(stop),
              [&] { return m_released || done() || std::chrono::milliseconds(m_now - start) >= interval; });
    m_sleepers.erase(std::find(m_sleepers.begin(), m_sleepers.end(), &wake));
    m_sleeperReturned.notify_all();
}
