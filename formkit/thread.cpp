#include "thread.h"
#include "application.h"
#include "exception.h"
#include "synchronizer.h"
#include "testing.h"

#include <sys/prctl.h>

#include <system_error>

namespace {

std::mutex activeMutex;
std::condition_variable activeChanged;
int activeThreads = 0;

std::atomic<bool> creationFails{false};

void changeActiveCount(int by)
{
    // Notified under the lock: a waiter that sees the count reach zero may
    // go on to end the process, and with it this condition variable, which
    // must not happen while a thread is still notifying it.
    const std::lock_guard lock(activeMutex);
    activeThreads += by;
    activeChanged.notify_all();
}

} // namespace

TThread::TThread(bool CreateSuspended)
    : FreeOnTerminate([this] { return m_freeOnTerminate.load(); },
                      [this](bool freeOnTerminate) { m_freeOnTerminate.store(freeOnTerminate); }),
      Terminated([this] { return m_terminated.load(); })
{
    if (!CreateSuspended)
        throw Exception(QStringLiteral("A thread is created suspended and resumed once it is complete."));
    if (creationFails.load())
        throw Exception(QStringLiteral("A thread cannot be created: the system has no more to give."));
    changeActiveCount(+1);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error &error) {
        changeActiveCount(-1);
        throw Exception(QStringLiteral("A thread cannot be created: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}

TThread::~TThread()
{
    // A thread that frees itself has let go of its std::thread already; any
    // other is ended here, by its owner.
    if (!m_thread.joinable())
        return;
    m_terminated.store(true);
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_resumed.notify_all();
    }
    m_thread.join();
}

void TThread::Resume()
{
    // Notified under the lock: once it is released the thread may run to its
    // end and free this object, so nothing here may touch it after.
    const std::lock_guard lock(m_mutex);
    m_started = true;
    m_resumed.notify_all();
}

void TThread::Terminate()
{
    m_terminated.store(true);
}

int TThread::ActiveCount()
{
    const std::lock_guard lock(activeMutex);
    return activeThreads;
}

bool TThread::WaitForAll(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(activeMutex);
    return activeChanged.wait_for(lock, timeout, [] { return activeThreads == 0; });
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
    bool started = false;
    {
        std::unique_lock lock(m_mutex);
        m_resumed.wait(lock, [this] { return m_started || m_abandoned; });
        started = m_started;
    }
    if (started)
        Finish();
    changeActiveCount(-1);
}

void TThread::Finish()
{
    try {
        Execute();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        TSynchronizer::Instance().Post([error] {
            if (Application)
                Application->HandleException(error);
        });
    }
    if (m_freeOnTerminate.load()) {
        m_thread.detach();
        delete this;
    }
}

void FormKitTesting::SetThreadCreationFails(bool fails)
{
    creationFails.store(fails);
}
