#include "formkit/forms/formaccessible.h"
#include "formkit/forms/dialogwindow.h"
#include "formkit/forms/formwindow.h"

#include <QLabel>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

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

// The window's class says what the form is: its form made it a dialog's
// window or not.
QAccessibleInterface *formAccessible(const QString &, QObject *object)
{
    if (auto *dialog = qobject_cast<TDialogWindow *>(object))
        return new TFormAccessible(dialog, QAccessible::Dialog);
    if (auto *window = qobject_cast<TFormWindow *>(object))
        return new TFormAccessible(window, QAccessible::Window);
    return nullptr;
}

} // namespace

TFormAccessible::TFormAccessible(QWidget *window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

void TFormAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// A screen reader that meets a dialog reads its name and then its
// description, and of its loose labels only those that read as a sentence:
// a dialog describes itself with what its labels say, unless it was given a
// description of its own.
QString TFormAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description && role() == QAccessible::Dialog && widget()->accessibleDescription().isEmpty())
        return labelsText(widget());
    return QAccessibleWidget::text(t);
}
