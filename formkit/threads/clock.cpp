#include "formkit/threads/clock.h"

namespace {

class TSystemClock final : public TClock
{
public:
    std::uint32_t Milliseconds() override
    {
        using namespace std::chrono;
        // Truncated to 32 bits: the counter wraps as it should.
        return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void Sleep(std::condition_variable_any &wake, std::unique_lock<std::mutex> &lock, std::stop_token stop,
               std::chrono::milliseconds interval, const std::function<bool()> &done) override
    {
        wake.wait_for(lock, std::move(stop), interval, done);
    }
};

} // namespace

TClock &TClock::Default()
{
    // Never destroyed: a worker may still pause by it while the process
    // ends through exit().
    static TClock *const clock = new TSystemClock;
    return *clock;
}

std::uint32_t timeGetTime()
{
    return TClock::Current().Milliseconds();
}
