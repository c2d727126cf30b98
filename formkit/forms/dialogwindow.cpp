#include "formkit/forms/dialogwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <utility>

TDialogWindow::TDialogWindow(std::function<void()> closeRequested) : m_closeRequested(std::move(closeRequested)) {}

void TDialogWindow::closeEvent(QCloseEvent *event)
{
    // QDialog would reject and hide itself: the form decides instead.
    event->ignore();
    m_closeRequested();
}

void TDialogWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape dismisses a dialog as its close box does, which is what every
    // dialog on the desktop has taught its users. The key reaches the window
    // only when the focused control has no use for it. Enter stays QDialog's:
    // it presses the default button.
    if (event->matches(QKeySequence::Cancel)) {
        m_closeRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogWindow::showEvent(QShowEvent *event)
{
    // QDialog centres a window that was never moved over its parent as it is
    // shown; the form has placed it already. So QDialog's step is skipped.
    QWidget::showEvent(event); // NOLINT(bugprone-parent-virtual-call)
}
