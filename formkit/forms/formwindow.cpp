#include "formkit/forms/formwindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// Without this a form is a plain QWidget to Qt's accessibility, and
// assistive technologies are told of a "filler" where there is a window:
// screen readers then neither name the window nor read out a dialog when it
// opens.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    // Asked each time: a form becomes a dialog only once its resource is read.
    QAccessible::Role role() const override
    {
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface *formAccessible(const QString &, QObject *object)
{
    auto *window = dynamic_cast<TFormWindow *>(object);
    return window ? new TFormAccessible(window) : nullptr;
}

} // namespace

TFormWindow::TFormWindow(std::function<void()> closeRequested) : m_closeRequested(std::move(closeRequested))
{
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void TFormWindow::closeEvent(QCloseEvent *event)
{
    // The form decides, and hides itself if it agrees; Qt must not close the
    // window behind its back.
    event->ignore();
    m_closeRequested();
}

void TFormWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape dismisses a dialog as its close box does, which is what every
    // dialog on the desktop has taught its users; a main window keeps it
    // for its controls. The key reaches the window only when the focused
    // control has no use for it.
    if (windowType() == Qt::Dialog && event->matches(QKeySequence::Cancel)) {
        m_closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
