/*
 * Opens a connection of its own to a bus, asks for launcher entry updates and stores each
 * well-formed signal as a record. The constructor returns only once the bus has confirmed the
 * match rule. From then on the event loop passes signals to Received, and VisibleProgress filters
 * what it stored.
 */
#include "launcherentrylistener.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

#include <stdexcept>

namespace {

constexpr QLatin1StringView Interface("com.canonical.Unity.LauncherEntry");

// Each listener's connection has a name of its own, which Qt keeps until it
// is disconnected.
QString connectionName()
{
    // Two listeners get names ending in 1 and 2; with a name already in use, connectToBus would
    // hand back the existing connection.
    static int made = 0;
    return QStringLiteral("launcher-entry-listener-%1").arg(++made);
}

} // namespace

LauncherEntryListener::LauncherEntryListener(const QString &address, Keep keep)
    : m_name(connectionName()),
      m_bus(QDBusConnection::connectToBus(address, m_name))
{
    // The empty service and path accept any sender and object. Without this slot the rule below is
    // still requested.
    if (keep == Keep::Updates)
        m_bus.connect(QString(), QString(), Interface, QStringLiteral("Update"), this, SLOT(Received(QDBusMessage)));
    // Asked for by a call of its own, whose answer says that the rule is in
    // place: the bus delivers every update sent after it.
    QDBusMessage addMatch = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("AddMatch"));
    addMatch << QStringLiteral("type='signal',interface='%1'").arg(Interface);
    // Blocks until the reply or an error. A constructor that throws never reaches its destructor,
    // so the connection is dropped here.
    if (m_bus.call(addMatch).type() != QDBusMessage::ReplyMessage) {
        QDBusConnection::disconnectFromBus(m_name);
        throw std::runtime_error("the listener could not ask the bus for the launcher entries' updates");
    }
}

LauncherEntryListener::LauncherEntryListener(Keep keep)
    : LauncherEntryListener(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), keep)
{
}

LauncherEntryListener::~LauncherEntryListener()
{
    QDBusConnection::disconnectFromBus(m_name);
}

QList<double> LauncherEntryListener::VisibleProgress() const
{
    QList<double> values;
    for (const Update &update : m_updates) {
        if (update.Visible && update.Progress)
            values.append(*update.Progress);
    }
    return values;
}

void LauncherEntryListener::Received(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || message.signature() != u"sa{sv}")
        return;
    const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1]);
    Update update;
    update.AppUri = arguments[0].toString();
    // A missing progress stays empty and a missing progress-visible reads as false: progress 0.5
    // alone is stored, but VisibleProgress skips it.
    if (properties.contains(QStringLiteral("progress")))
        update.Progress = properties.value(QStringLiteral("progress")).toDouble();
    update.Visible = properties.value(QStringLiteral("progress-visible")).toBool();
    m_updates.append(update);
}
