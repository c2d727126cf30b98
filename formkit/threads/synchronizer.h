#ifndef FORMKIT_SYNCHRONIZER_H
#define FORMKIT_SYNCHRONIZER_H

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

// Hands calls from worker threads to the GUI thread. The calls and their
// results travel under the synchronizer's own lock; Qt is only asked to wake
// the GUI thread, which then drains the queue between its events.
//
// Once the application begins to end the synchronizer closes: every waiting
// call and every later one fails at once instead of blocking forever.
class TSynchronizer
{
public:
    static TSynchronizer &Instance();

    // GUI thread: opens for calls that the event loop of "receiver" runs.
    void Open(QObject *receiver);
    // GUI thread: fails every pending and future call.
    void Close();

    bool IsGuiThread() const;

    // Runs the method on the GUI thread and waits for it; an exception it
    // raises is raised again here. On the GUI thread it runs at once.
    void Run(const std::function<void()> &method);

    // Queues the method for the GUI thread without waiting; false when the
    // synchronizer is closed and the method will never run.
    bool Post(std::function<void()> method);

private:
    struct Call
    {
        std::function<void()> Method;
        std::exception_ptr Error;
        bool Started = false;
        bool Done = false;
    };

    void Enqueue(std::shared_ptr<Call> call);
    void Drain();

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Call>> m_queue;
    QObject *m_receiver = nullptr;
    std::thread::id m_guiThread;
    bool m_wakeQueued = false;
};

#endif
