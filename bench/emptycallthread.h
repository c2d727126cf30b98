#ifndef EMPTYCALLTHREAD_H
#define EMPTYCALLTHREAD_H

#include "support/samples.h"

#include "formkit/thread.h"

#include <chrono>
#include <functional>

// A worker that hands the GUI thread empty synchronized calls, one at a
// time with a short pause between them so that each finds the GUI thread
// asleep as the program's updates do, and times each from its own side.
class TEmptyCallThread : public TThread
{
public:
    // "finished" is called on this thread once the last call has returned.
    TEmptyCallThread(int calls, std::chrono::microseconds pause, std::function<void()> finished);

    // Valid once finished has been called.
    const Samples &RoundTripsUs() const { return m_roundTrips; }

protected:
    void Execute() override;

private:
    int m_calls;
    std::chrono::microseconds m_pause;
    std::function<void()> m_finished;
    Samples m_roundTrips;
};

#endif
