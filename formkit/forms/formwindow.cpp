#include "formkit/forms/formwindow.h"

#include <QCloseEvent>

#include <utility>

TFormWindow::TFormWindow(std::function<void()> closeRequested) : m_closeRequested(std::move(closeRequested)) {}

void TFormWindow::closeEvent(QCloseEvent *event)
{
    // The form decides, and hides itself if it agrees; Qt must not close the
    // window behind its back.
    event->ignore();
    m_closeRequested();
}
