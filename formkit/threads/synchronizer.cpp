#include "formkit/threads/synchronizer.h"
#include "formkit/core/exception.h"
#include "formkit/threads/synchronizedcallobserver.h"

#include <QMetaObject>
#include <QObject>

namespace {

Exception endingError()
{
    return Exception(QStringLiteral("The application is ending."));
}

} // namespace

TSynchronizer &TSynchronizer::Instance()
{
    // Never destroyed. A process can end through exit() from inside the
    // event loop (Qt's X11 plugin does when the display goes away) while a
    // worker waits here; destroying a condition variable that a thread
    // still waits on blocks forever, so the process would never end.
    static TSynchronizer *const synchronizer = new TSynchronizer;
    return *synchronizer;
}

void TSynchronizer::Open(QObject *receiver)
{
    const std::lock_guard lock(m_mutex);
    m_receiver = receiver;
    m_guiThread = std::this_thread::get_id();
    m_wakeQueued = false;
}

void TSynchronizer::Close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
        m_queue.clear();
    }
    m_finished.notify_all();
}

bool TSynchronizer::IsGuiThread() const
{
    const std::lock_guard lock(m_mutex);
    return std::this_thread::get_id() == m_guiThread;
}

void TSynchronizer::Run(const std::function<void()> &method)
{
    if (IsGuiThread()) {
        method();
        return;
    }
    auto call = std::make_shared<Call>();
    call->Method = method;
    std::unique_lock lock(m_mutex);
    if (!m_receiver)
        throw endingError();
    Enqueue(call);
    // Under the lock still: nothing can close the synchronizer or run the
    // call before this thread waits for it.
    TSynchronizedCallObserver::Current().CallQueued();
    // A call that the GUI thread has begun is waited for even when closing,
    // since it may still use what the caller holds.
    m_finished.wait(lock, [&] { return call->Done || (!m_receiver && !call->Started); });
    if (!call->Done)
        throw endingError();
    if (call->Error)
        std::rethrow_exception(call->Error);
}

bool TSynchronizer::Post(std::function<void()> method)
{
    auto call = std::make_shared<Call>();
    call->Method = std::move(method);
    const std::lock_guard lock(m_mutex);
    if (!m_receiver)
        return false;
    Enqueue(std::move(call));
    return true;
}

void TSynchronizer::Enqueue(std::shared_ptr<Call> call)
{
    // Called with the lock held, which keeps the receiver alive: Close takes
    // the same lock before the receiver goes.
    m_queue.push_back(std::move(call));
    if (m_wakeQueued)
        return;
    m_wakeQueued = true;
    // The wake-up carries nothing of the call, not even "this": whatever the
    // GUI thread reads of a call is ordered by this synchronizer's own lock,
    // taken first thing in Drain, and not by Qt's event queue, whose order a
    // thread checker cannot see inside Qt's uninstrumented code.
    QMetaObject::invokeMethod(
        m_receiver, [] { Instance().Drain(); }, Qt::QueuedConnection);
}

void TSynchronizer::Drain()
{
    std::unique_lock lock(m_mutex);
    m_wakeQueued = false;
    while (!m_queue.empty() && m_receiver) {
        const std::shared_ptr<Call> call = m_queue.front();
        m_queue.pop_front();
        call->Started = true;
        lock.unlock();
        try {
            TSynchronizedCallObserver::Current().CallStarting();
            call->Method();
        } catch (...) {
            call->Error = std::current_exception();
        }
        lock.lock();
        call->Done = true;
        // Woken with the lock still held, the caller would only go back to
        // sleep on the lock; woken after, it returns at once.
        lock.unlock();
        m_finished.notify_all();
        lock.lock();
    }
}
