#include "taskbarprogress.h"
#include "progress.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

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

// The view that is open, which the process's end closes.
TTaskBarProgress *openView = nullptr;

} // namespace

TTaskBarProgress::TTaskBarProgress() = default;

TTaskBarProgress::~TTaskBarProgress()
{
    Close();
}

// A process that ends through exit() (Qt's X11 plugin calls it on the GUI
// thread when the display goes) tears Qt's D-Bus module down while the
// sender may still be sending. Registered once the bus is joined, after
// everything the module set up for it, the view's own handler runs before
// the module ends: the sender sends what is left and ends while it runs.
void TTaskBarProgress::CloseAtExit()
{
    static const bool registered = std::atexit([] {
        if (openView)
            openView->Close();
    }) == 0;
    static_cast<void>(registered);
}

void TTaskBarProgress::Open()
{
    // Where there is no bus the program starts none, and goes without.
    if (m_sender || openView || !SessionBus::Exists())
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
        return;
    }
    openView = this;
    TProgress::Attach(*this);
}

void TTaskBarProgress::Close()
{
    if (!m_sender)
        return;
    TProgress::Detach(*this);
    openView = nullptr;
    if (m_sentVisible)
        HideProgress();
    m_shown = nullptr;
    m_shownSoon.clear();
    HandOver();
    m_sender.reset();
}

// A window is usually shown first and its bar reset right after, in the
// same handler; waiting for the event loop keeps the task bar from showing
// the bar's old value in between.
void TTaskBarProgress::ProgressShown(const TProgress &progress)
{
    if (m_shownSoon.empty())
        QTimer::singleShot(0, this, &TTaskBarProgress::ShowShownSoon);
    m_shownSoon.push_back(&progress);
}

void TTaskBarProgress::ProgressMoved(const TProgress &progress)
{
    if (progress.OnScreen())
        Show(progress);
}

void TTaskBarProgress::ProgressHidden(const TProgress &progress)
{
    m_shownSoon.erase(std::remove(m_shownSoon.begin(), m_shownSoon.end(), &progress), m_shownSoon.end());
    if (m_shown != &progress)
        return;
    m_shown = nullptr;
    HideProgress();
}

void TTaskBarProgress::ShowShownSoon()
{
    const std::vector<const TProgress *> shown = std::exchange(m_shownSoon, {});
    for (const TProgress *progress : shown)
        Show(*progress);
}

void TTaskBarProgress::Show(const TProgress &progress)
{
    if (!m_sender)
        return;
    m_shown = &progress;
    ShowProgress(progress.Fraction());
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
