#include "formkit/forms/formwindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool isDialog(const QWidget *window)
{
    return window->windowType() == Qt::Dialog;
}

// What a dialog's labels say, in the order they are read: top to bottom,
// then left to right. Labels hidden or empty say nothing.
QString labelsText(const QWidget *window)
{
    struct Placed
    {
        QPoint At;
        QString Text;
    };
    std::vector<Placed> placed;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            placed.push_back({label->mapTo(window, QPoint(0, 0)), label->text()});
    }
    std::ranges::stable_sort(placed, [](const Placed &a, const Placed &b) {
        return std::pair(a.At.y(), a.At.x()) < std::pair(b.At.y(), b.At.x());
    });
    QStringList texts;
    for (const Placed &label : placed)
        texts.append(label.Text);
    return texts.join(QLatin1Char(' '));
}

// Without this a form is a plain QWidget to Qt's accessibility, and
// assistive technologies are told of a "filler" where there is a window:
// screen readers then neither name the window nor read out a dialog when it
// opens.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    // Asked each time: a form becomes a dialog only once its resource is read.
    QAccessible::Role role() const override { return isDialog(widget()) ? QAccessible::Dialog : QAccessible::Window; }

    // A screen reader that meets a dialog reads its name and then its
    // description, and of its loose labels only those that read as a
    // sentence: a dialog describes itself with what its labels say, unless
    // it was given a description of its own.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && isDialog(widget()) && widget()->accessibleDescription().isEmpty())
            return labelsText(widget());
        return QAccessibleWidget::text(t);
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
