#include "startupreporter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void printBox(const ErrorBoxWatcher::Box &box)
{
    const char *icon = box.Icon == QMessageBox::Critical ? "critical" : "other";
    print(QStringLiteral("error box: %1 %2: %3").arg(QLatin1String(icon), box.Title, box.Text));
}

// Runs as the program's QApplication is made, before main goes on, so that
// nothing the program shows is missed.
void startReporting()
{
    new StartupReporter; // owned by the application, see the constructor
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startReporting)

StartupReporter::StartupReporter() : QObject(QCoreApplication::instance()), m_errorBoxes(printBox)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool StartupReporter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && !qobject_cast<QMessageBox *>(widget))
            print(QStringLiteral("shown: %1").arg(widget->windowTitle()));
    }
    return QObject::eventFilter(watched, event);
}
