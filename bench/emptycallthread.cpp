/*
 * Times empty Synchronize calls one after another, then runs the callback on the worker, even when
 * Terminated ended the loop early.
 */
#include "emptycallthread.h"

#include "support/benchclock.h"

#include <thread>
#include <utility>

TEmptyCallThread::TEmptyCallThread(int calls, std::chrono::microseconds pause, std::function<void()> finished)
    : TThread(true), m_calls(calls), m_pause(pause), m_finished(std::move(finished))
{
}

void TEmptyCallThread::Execute()
{
    for (int i = 0; i < m_calls && !Terminated; ++i) {
        const BenchClock::time_point called = BenchClock::now();
        Synchronize([] {});
        // Milliseconds to microseconds: 0.25 ms is kept as 250.
        m_roundTrips.Add(Milliseconds(BenchClock::now() - called) * 1000);
        std::this_thread::sleep_for(m_pause);
    }
    m_finished();
}
