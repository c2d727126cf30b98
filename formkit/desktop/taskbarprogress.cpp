#include "formkit/desktop/taskbarprogress.h"
#include "formkit/controls/progress.h"
#include "formkit/desktop/sessionbus.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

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

} // namespace

TTaskBarProgress::TTaskBarProgress() = default;

TTaskBarProgress::~TTaskBarProgress()
{
    Close();
}

void TTaskBarProgress::Open()
{
    // Where there is no bus the program starts none, and goes without.
    if (m_open || !SessionBus::Exists())
        return;
    m_open = true;
    m_appUri = QStringLiteral("application://") + desktopFileName();
    m_objectPath = objectPathFor(desktopFileName());
    TProgress::Attach(*this);
    StartJoining();
}

void TTaskBarProgress::Close()
{
    if (!m_open)
        return;
    m_open = false;
    TProgress::Detach(*this);
    if (m_decidedVisible)
        HideProgress();
    m_shown = nullptr;
    m_shownSoon.clear();
    ++m_join;
    if (m_joining) {
        m_joining->wait();
        m_joining.reset();
    }
    // Never sent, so never shown: there is nothing to take back.
    m_unsent.clear();
    m_bus.reset();
}

// The first call to Qt's session connection waits for the bus's answer to
// the greeting; whoever calls it next, Qt's accessibility bridge on the GUI
// thread among them, is given the same connection, or the same failure.
void TTaskBarProgress::StartJoining()
{
    auto joined = std::make_shared<std::optional<QDBusConnection>>();
    m_joining.reset(QThread::create([joined] { *joined = QDBusConnection::sessionBus(); }));
    const unsigned join = ++m_join;
    connect(m_joining.get(), &QThread::finished, this, [this, join, joined] {
        if (join == m_join && joined->has_value())
            Joined(**joined);
    });
    m_joining->start();
    // Where no thread can be had, the view goes without the bus rather than
    // keep what it could never send.
    if (!m_joining->isRunning() && !m_joining->isFinished())
        Close();
}

void TTaskBarProgress::Joined(const QDBusConnection &bus)
{
    // Its finished signal comes as the thread ends; it is over at once.
    m_joining->wait();
    m_joining.reset();
    if (bus.isConnected()) {
        m_bus = bus;
        SendUnsent();
    } else {
        Close();
    }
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
    if (!m_open)
        return;
    m_shown = &progress;
    ShowProgress(progress.Fraction());
}

void TTaskBarProgress::ShowProgress(double progress)
{
    if (m_decidedVisible && progress == m_decidedProgress)
        return;
    m_decidedProgress = progress;
    m_decidedVisible = true;
    // The step goes out once the event loop runs, after the call that moved
    // the bar has returned to the worker, which waits for that call alone.
    if (m_unsent.empty())
        QMetaObject::invokeMethod(this, &TTaskBarProgress::SendUnsent, Qt::QueuedConnection);
    m_unsent.push_back({{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
}

void TTaskBarProgress::HideProgress()
{
    m_decidedVisible = false;
    m_unsent.push_back({{QStringLiteral("progress-visible"), false}});
    SendUnsent();
}

// Before the bus is joined the updates wait for it, every one in order.
void TTaskBarProgress::SendUnsent()
{
    if (!m_bus)
        return;
    for (const QVariantMap &properties : m_unsent)
        Send(properties);
    m_unsent.clear();
}

// Qt marshals the signal here and its own D-Bus thread writes it out, in the
// order sent.
void TTaskBarProgress::Send(const QVariantMap &properties) const
{
    QDBusMessage message = QDBusMessage::createSignal(m_objectPath, QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                      QStringLiteral("Update"));
    message << m_appUri << properties;
    m_bus->send(message);
}
