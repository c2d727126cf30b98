#ifndef FORMKIT_LAUNCHERENTRYSENDER_H
#define FORMKIT_LAUNCHERENTRYSENDER_H

#include <QDBusConnection>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Sends one desktop entry's launcher-entry updates over a session bus
// connection from a thread of its own. The thread builds every signal and
// hands it to Qt's D-Bus thread, so the thread that posts an update only
// queues two values: it never waits for the bus and pays nothing for
// marshalling.
//
// Every update goes out, in the order it was posted. The thread sleeps
// while there is nothing to send.
//
// Only the queued values cross between the threads, under the sender's own
// lock; the connection is given before the thread starts, and every message
// is made on the thread.
class TLauncherEntrySender
{
public:
    struct Update
    {
        double Progress = 0; // sent only with the progress visible
        bool Visible = false;
    };

    // Starts the thread, which sends over the connection, joined under the
    // name given; raises std::system_error where the system has no thread
    // to give.
    TLauncherEntrySender(const QDBusConnection &bus, const QString &appUri, const QString &objectPath);
    // Sends whatever is still queued, leaves the bus and ends the thread.
    ~TLauncherEntrySender();

    TLauncherEntrySender(const TLauncherEntrySender &) = delete;
    TLauncherEntrySender &operator=(const TLauncherEntrySender &) = delete;

    // Queues the updates, in order, and wakes the thread.
    void Post(const std::vector<Update> &updates);

private:
    void Run();
    bool WaitForNext(Update &update);
    void Send(const Update &update) const;

    // Used by the thread alone once it runs.
    const QDBusConnection m_bus;
    const QString m_appUri;
    const QString m_objectPath;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex.
    std::deque<Update> m_queue;
    bool m_ending = false;

    // Last: the thread starts once everything it reads is in place.
    std::thread m_thread;
};

#endif
