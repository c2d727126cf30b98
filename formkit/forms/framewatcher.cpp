#include "formkit/forms/framewatcher.h"

#include <QEvent>
#include <QWidget>

TFrameWatcher::TFrameWatcher(QWidget &window, const TFrameSource &source, TFrameSource::TFrameListener listener)
    : QObject(&window),
      m_window(window),
      m_source(source),
      m_listener(std::move(listener))
{
    window.installEventFilter(this);
}

void TFrameWatcher::Check()
{
    // A hidden window's frame counts from its next show on, when the form
    // reads it anyway.
    if (!m_window.isVisible())
        return;
    const std::optional<QMargins> frame = m_source.Frame(m_window);
    if (!frame || frame == m_told)
        return;
    m_told = frame;
    m_listener(*frame);
}

bool TFrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the window itself handles the event: the check comes once
    // Qt has taken in the new state.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        QMetaObject::invokeMethod(this, &TFrameWatcher::Check, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
