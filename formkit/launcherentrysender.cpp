#include "launcherentrysender.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {

constexpr QLatin1StringView Interface("com.canonical.Unity.LauncherEntry");
constexpr QLatin1StringView Member("Update");

QVariantMap propertiesOf(TLauncherEntrySender::Update update)
{
    if (!update.Visible)
        return {{QStringLiteral("progress-visible"), false}};
    return {{QStringLiteral("progress"), update.Progress}, {QStringLiteral("progress-visible"), true}};
}

} // namespace

TLauncherEntrySender::TLauncherEntrySender(const QDBusConnection &bus, const QString &appUri,
                                           const QString &objectPath)
    : m_bus(bus), m_appUri(appUri), m_objectPath(objectPath), m_thread([this] { Run(); })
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
        m_queue.insert(m_queue.end(), updates.begin(), updates.end());
    }
    m_wake.notify_one();
}

// Qt's connections may be used from any thread: every message is marshalled
// here, and Qt's own D-Bus thread writes them out.
void TLauncherEntrySender::Run()
{
    Update update;
    while (WaitForNext(update))
        Send(update);
    // Qt writes out what was sent before it closes the connection.
    QDBusConnection::disconnectFromBus(m_bus.name());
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

void TLauncherEntrySender::Send(const Update &update) const
{
    QDBusMessage message = QDBusMessage::createSignal(m_objectPath, Interface, Member);
    message << m_appUri << propertiesOf(update);
    m_bus.send(message);
}
