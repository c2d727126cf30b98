#ifndef LAUNCHERENTRYLISTENER_H
#define LAUNCHERENTRYLISTENER_H

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QDBusMessage;

// A dock's side of the task bar's progress: a connection of its own to a
// bus, which has asked the bus for every launcher entry's update, so that
// the bus delivers each one to it as it does to a dock. Once constructed,
// nothing sent after is missed. GUI thread only.
class LauncherEntryListener : public QObject
{
    Q_OBJECT

public:
    // One update as a dock hears it.
    struct Update
    {
        QString AppUri;
        std::optional<double> Progress;
        bool Visible = false;
    };

    // Whether the updates are kept: a test reads them, and a benchmark that
    // only stands in for a dock's place on the bus leaves them unread.
    enum class Keep { Updates, Nothing };

    // On the bus at "address"; raises std::runtime_error where the bus
    // does not take the request.
    LauncherEntryListener(const QString &address, Keep keep);
    // On the session bus of the process.
    explicit LauncherEntryListener(Keep keep);
    ~LauncherEntryListener() override;

    LauncherEntryListener(const LauncherEntryListener &) = delete;
    LauncherEntryListener &operator=(const LauncherEntryListener &) = delete;

    const QList<Update> &Updates() const { return m_updates; }
    // The progress of every visible update, in order.
    QList<double> VisibleProgress() const;

private slots:
    void Received(const QDBusMessage &message);

private:
    const QString m_name;
    QDBusConnection m_bus;
    QList<Update> m_updates;
};

#endif
