#include "startupreporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Runs as the program's QApplication is made, before main goes on, so that
// nothing the program shows is missed.
void startReporting()
{
    new StartupReporter; // owned by the application, see the constructor
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startReporting)

StartupReporter::StartupReporter() : QObject(QCoreApplication::instance())
{
    QCoreApplication::instance()->installEventFilter(this);
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { AnswerMessageBoxes(); });
    m_timer.start();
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

void StartupReporter::AnswerMessageBoxes()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->isVisible())
            continue;
        const char *icon = box->icon() == QMessageBox::Critical ? "critical" : "other";
        print(QStringLiteral("error box: %1 %2: %3").arg(QLatin1String(icon), box->windowTitle(), box->text()));
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }
}
