/*
 * Measures, from a worker thread, how long an empty call takes to run on the receiver's thread and
 * return, by two routes. Execute alternates the two timing methods, and each sleeps first, then
 * stamps the clock, blocks in its call and stores the elapsed microseconds in its own sample set.
 */
#include "roundtripthread.h"

#include "support/benchclock.h"

#include <QObject>

#include <thread>
#include <utility>

TRoundTripThread::TRoundTripThread(int pairs, std::chrono::microseconds pause, QObject &receiver,
                                   std::function<void()> finished)
    : TThread(true),
      m_pairs(pairs),
      m_pause(pause),
      m_receiver(receiver),
      m_finished(std::move(finished))
{
}

void TRoundTripThread::Execute()
{
    for (int i = 0; i < m_pairs && !Terminated; ++i) {
        // Each kind goes first every other time, so that neither always
        // follows the other.
        if (i % 2) {
            TimeSynchronize();
            TimeBareQt();
        } else {
            TimeBareQt();
            TimeSynchronize();
        }
    }
    // Also reached when Terminated ends the loop early, so the sets may hold fewer than m_pairs
    // samples.
    m_finished();
}

void TRoundTripThread::TimeSynchronize()
{
    std::this_thread::sleep_for(m_pause);
    const BenchClock::time_point called = BenchClock::now();
    Synchronize([] {});
    m_synchronize.Add(Milliseconds(BenchClock::now() - called) * 1000);
}

void TRoundTripThread::TimeBareQt()
{
    std::this_thread::sleep_for(m_pause);
    const BenchClock::time_point called = BenchClock::now();
    // Blocks until the receiver's thread has run the call; a receiver living on this thread would
    // deadlock.
    QMetaObject::invokeMethod(
        &m_receiver, [] {}, Qt::BlockingQueuedConnection);
    m_bareQt.Add(Milliseconds(BenchClock::now() - called) * 1000);
}
