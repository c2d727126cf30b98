#ifndef FORMKIT_THREAD_H
#define FORMKIT_THREAD_H

#include "formkit/core/object.h"
#include "formkit/core/property.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

// A thread that runs Execute once it is resumed. Create it suspended, set it
// up, then Resume it: a virtual Execute cannot run before the derived object
// is complete. Who frees it, when, and what a worker may touch meanwhile:
// formkit/README.md, "Threads".
class TThread : public TObject
{
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    // Creates the system's thread; raises an Exception where the system has
    // none to give. A thread that frees itself is freed then too.
    void Resume();

    // Asks Execute to stop at its next check of Terminated, and ends at once
    // a pause that waits on StopToken. Any thread.
    void Terminate();

    // Set before Resume: the GUI thread frees the object once Execute has
    // returned, and nothing may touch it after Resume. Without it its owner
    // deletes it, only once Execute has returned; deleting one whose body
    // still runs ends the program.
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
    // The body. What escapes it ends the thread and goes to the exception
    // sink on the GUI thread.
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
