#include "formkit/forms/firstpaintwatcher.h"

#include <QEvent>
#include <QWidget>

TFirstPaintWatcher::TFirstPaintWatcher(QWidget &window, QObject *owner, std::function<void()> call)
    : QObject(owner),
      m_call(std::move(call))
{
    window.installEventFilter(this);
}

bool TFirstPaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The window's own paint comes first in Qt's pass over it; the call waits
    // until the pass has drawn the rest and sent it all out.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &TFirstPaintWatcher::Run, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TFirstPaintWatcher::Run()
{
    const std::function<void()> call = std::move(m_call);
    deleteLater();
    call();
}
