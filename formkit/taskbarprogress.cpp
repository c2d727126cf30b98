#include "taskbarprogress.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

const QString ConnectionName = QStringLiteral("formkit-taskbar");
const QString Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString Member = QStringLiteral("Update");

// The entry's name as the desktop knows it, with or without its suffix.
QString desktopFileName()
{
    QString name = QGuiApplication::desktopFileName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    if (!name.endsWith(u".desktop"))
        name += QStringLiteral(".desktop");
    return name;
}

// Docks listen on every path; the path only keeps one entry's updates apart
// from another's, so it is made from the entry's name.
QString objectPathFor(const QString &desktopFile)
{
    QString path = QStringLiteral("/com/canonical/unity/launcherentry/");
    for (const QChar c : desktopFile)
        path += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    return path;
}

double fractionOf(const QProgressBar &bar)
{
    const double span = double(bar.maximum()) - bar.minimum();
    if (span <= 0)
        return 0;
    return std::clamp((double(bar.value()) - bar.minimum()) / span, 0.0, 1.0);
}

} // namespace

TTaskBarProgress &TTaskBarProgress::Instance()
{
    static TTaskBarProgress instance;
    return instance;
}

TTaskBarProgress::~TTaskBarProgress()
{
    // Only the bus connection is left to release here; a static outlives Qt,
    // and the application closes the view while Qt still runs.
    m_connection.reset();
}

void TTaskBarProgress::Open()
{
    // Where there is no bus the program starts none, and goes without.
    if (m_connection || !SessionBus::Exists())
        return;
    auto connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName));
    if (!connection->isConnected()) {
        QDBusConnection::disconnectFromBus(ConnectionName);
        return;
    }
    m_connection = std::move(connection);
    m_appUri = QStringLiteral("application://") + desktopFileName();
    m_objectPath = objectPathFor(desktopFileName());
}

void TTaskBarProgress::Close()
{
    if (!m_connection)
        return;
    if (m_sentVisible)
        HideProgress();
    m_shown = nullptr;
    m_connection.reset();
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void TTaskBarProgress::Follow(QProgressBar *bar)
{
    if (!m_connection || !bar)
        return;
    bar->installEventFilter(this);
    connect(bar, &QProgressBar::valueChanged, this, [this, bar] { BarChanged(bar); });
    const QObject *followed = bar; // a bar on its way out is only an address
    connect(bar, &QObject::destroyed, this, [this, followed] { BarHidden(followed); });
}

bool TTaskBarProgress::eventFilter(QObject *watched, QEvent *event)
{
    // A bar being destroyed still sends events, when it is no longer a
    // QProgressBar: it is looked at as one only where it shows.
    if (event->type() == QEvent::Hide) {
        BarHidden(watched);
    } else if (event->type() == QEvent::Show) {
        if (auto *bar = qobject_cast<QProgressBar *>(watched))
            ShowSoon(bar);
    }
    return false;
}

void TTaskBarProgress::BarChanged(QProgressBar *bar)
{
    if (!m_connection || !bar->isVisible())
        return;
    m_shown = bar;
    ShowProgress(fractionOf(*bar));
}

void TTaskBarProgress::BarHidden(const QObject *bar)
{
    if (!m_connection || m_shown != bar)
        return;
    m_shown = nullptr;
    HideProgress();
}

// A window is usually shown first and its bar reset right after, in the
// same handler; waiting for the event loop keeps the task bar from showing
// the bar's old value in between.
void TTaskBarProgress::ShowSoon(QProgressBar *bar)
{
    QTimer::singleShot(0, bar, [this, bar] { BarChanged(bar); });
}

void TTaskBarProgress::ShowProgress(double progress)
{
    if (m_sentVisible && progress == m_sentProgress)
        return;
    m_sentProgress = progress;
    m_sentVisible = true;
    Send({{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
}

void TTaskBarProgress::HideProgress()
{
    m_sentVisible = false;
    Send({{QStringLiteral("progress-visible"), false}});
}

void TTaskBarProgress::Send(const QVariantMap &properties)
{
    QDBusMessage update = QDBusMessage::createSignal(m_objectPath, Interface, Member);
    update << m_appUri << properties;
    m_connection->send(update);
}
