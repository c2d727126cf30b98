#include "formwindow.h"
#include "form.h"

#include <QCloseEvent>
#include <QWindow>

TFormWindow::TFormWindow(TForm &form) : m_form(form) {}

bool TFormWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        CheckFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TFormWindow::closeEvent(QCloseEvent *event)
{
    // The form decides, and hides itself if it agrees; Qt must not close the
    // window behind its back.
    event->ignore();
    m_form.CloseRequested();
}

void TFormWindow::CheckFrame()
{
    if (!isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_form.FrameChanged(frame);
}
