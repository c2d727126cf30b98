#include "guiwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

struct Waiting
{
    QEventLoop *Loop;
    const std::function<bool()> *Condition;
};

// The innermost wait; only the GUI thread touches it.
Waiting *current = nullptr;

void check()
{
    if (current && (*current->Condition)())
        current->Loop->quit();
}

} // namespace

bool GuiWait::Until(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    Waiting waiting{&loop, &condition};
    Waiting *outer = std::exchange(current, &waiting);
    loop.exec();
    current = outer;
    return condition();
}

void GuiWait::For(std::chrono::milliseconds duration)
{
    Until([] { return false; }, duration);
}

void GuiWait::Poke()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        check();
    else
        // The queued call carries nothing, not even the function to run: a
        // thread checker cannot see Qt's event queue order what the call
        // holds. What the condition reads is ordered by the observers' own
        // locks.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { check(); }, Qt::QueuedConnection);
}
