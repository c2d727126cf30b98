#ifndef FORMKIT_THREAD_H
#define FORMKIT_THREAD_H

#include "object.h"
#include "property.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs Execute once it is resumed.
//
// Create it suspended, set it up, then Resume it: a virtual Execute cannot
// run before the derived object is complete, so the thread waits until told.
// With FreeOnTerminate set the object deletes itself when Execute returns,
// and nothing may touch it after Resume. Without it, its owner deletes it
// once Execute has returned: a derived object's members are gone before
// this base's destructor runs, so the destructor can only reap a thread
// whose body is over (or that was never resumed), not wait for one.
//
// An exception that escapes Execute ends the thread; it is shown in the
// application's error box unless the application is ending.
class TThread : public TObject
{
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    void Resume();

    // Asks Execute to stop at its next check of Terminated.
    void Terminate();

    TProperty<bool> FreeOnTerminate;
    TReadProperty<bool> Terminated;

    // How many threads are running now: resumed or waiting to be, their
    // objects not yet freed.
    static int ActiveCount();

    // Waits until no thread is running, for at most the timeout; false if
    // some still are.
    static bool WaitForAll(std::chrono::milliseconds timeout);

protected:
    virtual void Execute() = 0;

    // Runs the method on the GUI thread while this thread waits; an
    // exception the method raises is raised again here.
    void Synchronize(const std::function<void()> &method);

    template <class TThreadClass>
    void Synchronize(void (TThreadClass::*method)())
    {
        auto *self = static_cast<TThreadClass *>(this);
        Synchronize(std::function<void()>([self, method] { (self->*method)(); }));
    }

private:
    void Run();
    void Finish();

    std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_started = false;
    bool m_abandoned = false;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_freeOnTerminate{false};
    // Last, so that the thread starts only when the members it uses exist.
    std::thread m_thread;
};

#endif
