/*
 * Throws std::bad_alloc at one point chosen by the environment. The start-up hook creates the
 * object only if a point is named, and the object then filters the application's events. The main
 * window's first Show queues either the throw itself or a click on Start, whose windows bring the
 * Show events that throw in the other cases.
 */
#include "allocationfailure.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <new>

namespace {

// Runs as the program's QApplication is made, before main goes on.
void injectAllocationFailure()
{
    const QString where = qEnvironmentVariable("WAITFORM_FAILING_ALLOCATION");
    if (!where.isEmpty())
        new AllocationFailure(where); // owned by the application, see the constructor
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(injectAllocationFailure)

AllocationFailure::AllocationFailure(const QString &where) : QObject(QCoreApplication::instance()), m_where(where)
{
    QCoreApplication::instance()->installEventFilter(this);
    if (m_where == u"error box")
        m_noThreads.emplace();
}

bool AllocationFailure::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Child widgets get Show events too; only top-level windows matter here.
    if (!widget || !widget->isWindow() || event->type() != QEvent::Show)
        return QObject::eventFilter(watched, event);
    if (qobject_cast<QMessageBox *>(widget) && m_where == u"error box")
        throw std::bad_alloc();
    if (widget->windowTitle() == u"WaitForm" && m_where == u"handler")
        throw std::bad_alloc();
    if (widget->windowTitle() == u"MainForm" && !m_started)
        MainWindowShown(widget);
    return QObject::eventFilter(watched, event);
}

void AllocationFailure::MainWindowShown(QWidget *window)
{
    m_started = true;
    if (m_where == u"event loop") {
        QTimer::singleShot(0, this, [] { throw std::bad_alloc(); });
        return;
    }
    // Queued, so the click comes from the event loop once this Show has been delivered; it is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [window] {
        if (auto *start = window->findChild<QAbstractButton *>())
            start->click();
    });
}
