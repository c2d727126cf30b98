#ifndef ROUNDTRIPTHREAD_H
#define ROUNDTRIPTHREAD_H

#include "support/samples.h"

#include "formkit/threads/thread.h"

#include <chrono>
#include <functional>

class QObject;

// A worker that hands the GUI thread empty calls in pairs: one by the
// layer's Synchronize, one by a blocking queued call of bare Qt, turn about,
// each timed from the worker's side. A short pause comes before every call,
// so that each finds the GUI thread asleep as the program's updates do; the
// two kinds alternate call by call, so that both meet the same machine.
class TRoundTripThread : public TThread
{
public:
    // "receiver" lives on the GUI thread; "finished" is called on this
    // thread once the last call has returned.
    TRoundTripThread(int pairs, std::chrono::microseconds pause, QObject &receiver, std::function<void()> finished);

    // Valid once finished has been called.
    const Samples &SynchronizeUs() const { return m_synchronize; }
    const Samples &BareQtUs() const { return m_bareQt; }

protected:
    void Execute() override;

private:
    void TimeSynchronize();
    void TimeBareQt();

    int m_pairs;
    std::chrono::microseconds m_pause;
    QObject &m_receiver;
    std::function<void()> m_finished;
    Samples m_synchronize;
    Samples m_bareQt;
};

#endif
