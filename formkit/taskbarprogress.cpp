#include "taskbarprogress.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

const QString ConnectionName = QStringLiteral("formkit-taskbar");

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
    // Never destroyed. The application closes the view while Qt still runs;
    // a process that ends through exit() from inside the event loop leaves
    // the sender waiting, where a destructor run at exit would send into a
    // D-Bus module that is already gone.
    static TTaskBarProgress *const instance = new TTaskBarProgress;
    return *instance;
}

// A process that ends through exit() (Qt's X11 plugin calls it on the GUI
// thread when the display goes) tears Qt's D-Bus module down while the
// sender may still be sending. Registered once the bus is joined, after
// everything the module set up for it, the view's own handler runs before
// the module ends: the sender sends what is left and ends while it runs.
void TTaskBarProgress::CloseAtExit()
{
    static const bool registered = std::atexit([] { Instance().Close(); }) == 0;
    static_cast<void>(registered);
}

TTaskBarProgress::~TTaskBarProgress() = default;

void TTaskBarProgress::Open()
{
    // Where there is no bus the program starts none, and goes without.
    if (m_sender || !SessionBus::Exists())
        return;
    const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(ConnectionName);
        return;
    }
    CloseAtExit();
    m_appUri = QStringLiteral("application://") + desktopFileName();
    try {
        m_sender = std::make_unique<TLauncherEntrySender>(bus, m_appUri, objectPathFor(desktopFileName()));
    } catch (const std::system_error &) {
        // No thread to send from: the task bar goes without, as without a bus.
        QDBusConnection::disconnectFromBus(ConnectionName);
    }
}

void TTaskBarProgress::Close()
{
    if (!m_sender)
        return;
    if (m_sentVisible)
        HideProgress();
    m_shown = nullptr;
    HandOver();
    m_sender.reset();
}

void TTaskBarProgress::Follow(QProgressBar *bar)
{
    if (!m_sender || !bar)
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
    if (!m_sender || !bar->isVisible())
        return;
    m_shown = bar;
    ShowProgress(fractionOf(*bar));
}

void TTaskBarProgress::BarHidden(const QObject *bar)
{
    if (!m_sender || m_shown != bar)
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
    Hand({progress, true});
}

void TTaskBarProgress::HideProgress()
{
    m_sentVisible = false;
    Hand({0, false});
}

// What the task bar is to show is decided in the call that moves the bar,
// and goes to the sender once the GUI thread is back in its event loop:
// woken at once, the sender would take the core from the repaint that
// follows, where the machine has no other core free.
void TTaskBarProgress::Hand(const TLauncherEntrySender::Update &update)
{
    if (m_unsent.empty())
        QTimer::singleShot(0, this, &TTaskBarProgress::HandOver);
    m_unsent.push_back(update);
}

void TTaskBarProgress::HandOver()
{
    if (!m_sender || m_unsent.empty())
        return;
    m_sender->Post(m_unsent);
    m_unsent.clear();
}
