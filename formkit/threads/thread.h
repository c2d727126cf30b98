#ifndef FORMKIT_THREAD_H
#define FORMKIT_THREAD_H

#include "formkit/core/object.h"
#include "formkit/core/property.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

// A thread that runs Execute once it is resumed.
//
// Create it suspended, set it up, then Resume it: a virtual Execute cannot
// run before the derived object is complete. A suspended thread is only an
// object; Resume creates the system's thread and raises an Exception where
// the system has none to give.
//
// With FreeOnTerminate set the object frees itself once Execute has
// returned: the GUI thread deletes it between its events, after every
// synchronized call the body made, so that whatever Qt objects it owns go
// on the thread they belong to. Nothing may touch such an object after
// Resume, not even when Resume raises: it is freed then too.
//
// Without FreeOnTerminate its owner deletes it, and only once Execute has
// returned (or the thread was never resumed): by then the derived object's
// members are gone, so the base cannot wait for a body still using them.
// Deleting a thread whose body still runs is a fatal error.
//
// An exception that escapes Execute ends the thread and goes to the
// exception sink on the GUI thread.
class TThread : public TObject
{
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    void Resume();

    // Asks Execute to stop at its next check of Terminated, and ends at once
    // a pause that waits on StopToken. Any thread.
    void Terminate();

    // Set before Resume.
    TProperty<bool> FreeOnTerminate;
    // Any thread.
    TReadProperty<bool> Terminated;

    // How many threads have been resumed and are not yet freed.
    static int ActiveCount();

    // Asks every running thread to stop, as Terminate does.
    static void TerminateAll();

    // Waits until no thread's Execute is running, for at most the timeout;
    // false if some still are. On the GUI thread it then frees those that
    // free themselves.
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

    // Requested by Terminate: a body that pauses hands it to the wait, so
    // that the pause ends as soon as the thread is told to stop.
    std::stop_token StopToken() const { return m_stop.get_token(); }

private:
    enum class State { Suspended, Running, Finished };

    void Run();
    static void FreeFinished();

    // Guarded by the lock of the list of threads.
    State m_state = State::Suspended;
    std::stop_source m_stop;
    std::atomic<bool> m_freeOnTerminate{false};
    std::thread m_thread;
};

#endif
