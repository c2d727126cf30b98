#ifndef FORMKIT_LAUNCHERENTRYSENDER_H
#define FORMKIT_LAUNCHERENTRYSENDER_H

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class QDBusConnection;

// Sends one desktop entry's launcher-entry updates over the session bus from
// a thread of its own. The thread joins the bus, builds every signal and
// hands it to Qt's D-Bus thread, so the thread that posts an update only
// queues two values: it never waits for the bus, not even to join it, and
// pays nothing for marshalling.
//
// Every update goes out, in the order it was posted; updates posted before
// the bus is joined wait for it. Where the bus cannot be joined, they are
// dropped. The thread sleeps while there is nothing to send.
//
// Only the queued values cross between the threads, under the sender's own
// lock; every Qt object the thread uses is made on it.
class TLauncherEntrySender
{
public:
    struct Update
    {
        double Progress = 0; // sent only with the progress visible
        bool Visible = false;
    };

    // Starts the thread, which joins the session bus; raises
    // std::system_error where the system has no thread to give.
    TLauncherEntrySender(const QString &appUri, const QString &objectPath);
    // Sends whatever is still queued, leaves the bus and ends the thread.
    ~TLauncherEntrySender();

    TLauncherEntrySender(const TLauncherEntrySender &) = delete;
    TLauncherEntrySender &operator=(const TLauncherEntrySender &) = delete;

    // Queues the updates, in order, and wakes the thread.
    void Post(const std::vector<Update> &updates);

private:
    void Run();
    void SendUntilEnded(const QDBusConnection &bus);
    bool WaitForNext(Update &update);
    void DropEverything();
    void Send(const QDBusConnection &bus, const Update &update) const;

    // Read by the thread alone once it runs.
    const QString m_appUri;
    const QString m_objectPath;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex.
    std::deque<Update> m_queue;
    bool m_ending = false;
    bool m_offTheBus = false;

    // Last: the thread starts once everything it reads is in place.
    std::thread m_thread;
};

#endif
