#include "formkit/threads/thread.h"
#include "formkit/core/exception.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/core/systemerror.h"
#include "formkit/core/translation.h"
#include "formkit/threads/synchronizer.h"
#include "formkit/threads/threadstarter.h"

#include <QtGlobal>

#include <sys/prctl.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// Every thread resumed and not yet freed, and how many of their bodies run.
struct ThreadList
{
    std::mutex Mutex;
    std::condition_variable BodyEnded;
    std::vector<TThread *> Threads;
    int Running = 0;
};

ThreadList &threadList()
{
    // Never destroyed: a process may end through exit() while a thread runs.
    static ThreadList *const list = new ThreadList;
    return *list;
}

} // namespace

TThread::TThread(bool CreateSuspended)
    : FreeOnTerminate([this] { return m_freeOnTerminate.load(); },
                      [this](bool freeOnTerminate) { m_freeOnTerminate.store(freeOnTerminate); }),
      Terminated([this] { return m_stop.stop_requested(); })
{
    if (!CreateSuspended)
        throw Exception(QStringLiteral("A thread is created suspended and resumed once it is complete."));
}

TThread::~TThread()
{
    ThreadList &list = threadList();
    {
        const std::lock_guard lock(list.Mutex);
        if (m_state == State::Running)
            qFatal("A thread was destroyed while its Execute was still running: its owner must wait until "
                   "Execute has returned, or set FreeOnTerminate.");
        list.Threads.erase(std::remove(list.Threads.begin(), list.Threads.end(), this), list.Threads.end());
    }
    // The body is over; what is left of the thread returns at once.
    if (m_thread.joinable())
        m_thread.join();
}

void TThread::Resume()
{
    ThreadList &list = threadList();
    std::unique_lock lock(list.Mutex);
    if (m_state != State::Suspended)
        return;
    try {
        try {
            m_thread = TThreadStarter::Current().Start([this] { Run(); });
        } catch (const std::system_error &error) {
            throw Exception(
                TranslateText("TThread", "A thread cannot be created: %1").arg(SystemErrorText(error.code())));
        }
    } catch (...) {
        lock.unlock();
        if (m_freeOnTerminate.load())
            delete this;
        throw;
    }
    // The thread waits for the lock before it runs the body, so it sees
    // itself listed and running.
    m_state = State::Running;
    list.Threads.push_back(this);
    ++list.Running;
}

void TThread::Terminate()
{
    // Wakes a pause that waits on the stop token at once.
    m_stop.request_stop();
}

int TThread::ActiveCount()
{
    ThreadList &list = threadList();
    const std::lock_guard lock(list.Mutex);
    return static_cast<int>(list.Threads.size());
}

void TThread::TerminateAll()
{
    ThreadList &list = threadList();
    const std::lock_guard lock(list.Mutex);
    for (TThread *thread : list.Threads)
        thread->Terminate();
}

bool TThread::WaitForAll(std::chrono::milliseconds timeout)
{
    ThreadList &list = threadList();
    bool ended = false;
    {
        std::unique_lock lock(list.Mutex);
        ended = list.BodyEnded.wait_for(lock, timeout, [&] { return list.Running == 0; });
    }
    if (TSynchronizer::Instance().IsGuiThread())
        FreeFinished();
    return ended;
}

void TThread::Synchronize(const std::function<void()> &method)
{
    TSynchronizer::Instance().Run(method);
}

void TThread::Run()
{
    // A worker paces itself by timed waits, and the kernel lets each one end
    // as much as the thread's timer slack late, 50 us unless told otherwise:
    // a millisecond over the twenty pauses of a run. The layer's threads
    // wake when their time is up.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    ThreadList &list = threadList();
    {
        // Resume holds the lock until the thread is listed.
        const std::lock_guard lock(list.Mutex);
    }
    try {
        Execute();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        TSynchronizer::Instance().Post([error] { ReportException(error); });
    }
    const bool freesItself = m_freeOnTerminate.load();
    {
        // From here the object is its owner's, or the GUI thread's to free:
        // this thread touches it no more.
        const std::lock_guard lock(list.Mutex);
        m_state = State::Finished;
        --list.Running;
        // Notified under the lock: a waiter that sees the count reach zero
        // may go on to end the process.
        list.BodyEnded.notify_all();
    }
    // Queued after every call the body made. When the application is
    // ending the queue is closed, and the application frees it instead.
    if (freesItself)
        TSynchronizer::Instance().Post([] { FreeFinished(); });
}

void TThread::FreeFinished()
{
    ThreadList &list = threadList();
    std::vector<TThread *> finished;
    {
        const std::lock_guard lock(list.Mutex);
        for (TThread *thread : list.Threads) {
            if (thread->m_state == State::Finished && thread->m_freeOnTerminate.load())
                finished.push_back(thread);
        }
    }
    for (TThread *thread : finished)
        delete thread;
}
