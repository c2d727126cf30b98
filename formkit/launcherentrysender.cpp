#include "launcherentrysender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString ConnectionName = QStringLiteral("formkit-taskbar");
const QString Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString Member = QStringLiteral("Update");

QVariantMap propertiesOf(const TLauncherEntrySender::Update &update)
{
    if (!update.Visible)
        return {{QStringLiteral("progress-visible"), false}};
    return {{QStringLiteral("progress"), update.Progress}, {QStringLiteral("progress-visible"), true}};
}

} // namespace

TLauncherEntrySender::TLauncherEntrySender(const QString &appUri, const QString &objectPath)
    : m_appUri(appUri), m_objectPath(objectPath), m_thread([this] { Run(); })
{
}

TLauncherEntrySender::~TLauncherEntrySender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void TLauncherEntrySender::Post(const std::vector<Update> &updates)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_offTheBus)
            return;
        m_queue.insert(m_queue.end(), updates.begin(), updates.end());
    }
    m_wake.notify_one();
}

void TLauncherEntrySender::Run()
{
    // Qt's connections may be used from any thread: the bus is joined and
    // every message marshalled here, and Qt's own D-Bus thread writes them.
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
        if (bus.isConnected())
            SendUntilEnded(bus);
        else
            DropEverything();
    }
    // Qt writes out what was sent before it closes the connection.
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void TLauncherEntrySender::SendUntilEnded(const QDBusConnection &bus)
{
    Update update;
    while (WaitForNext(update))
        Send(bus, update);
}

// False once the sender is ending and everything queued has gone out.
bool TLauncherEntrySender::WaitForNext(Update &update)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_queue.empty() || m_ending; });
    if (m_queue.empty())
        return false;
    update = m_queue.front();
    m_queue.pop_front();
    return true;
}

// Without a bus nothing is shown anywhere: what comes is not kept either.
void TLauncherEntrySender::DropEverything()
{
    const std::lock_guard lock(m_mutex);
    m_offTheBus = true;
    m_queue.clear();
}

void TLauncherEntrySender::Send(const QDBusConnection &bus, const Update &update) const
{
    QDBusMessage message = QDBusMessage::createSignal(m_objectPath, Interface, Member);
    message << m_appUri << propertiesOf(update);
    bus.send(message);
}
