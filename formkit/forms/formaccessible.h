#ifndef FORMKIT_FORMACCESSIBLE_H
#define FORMKIT_FORMACCESSIBLE_H

#include <QAccessibleWidget>

// A form's window as assistive technologies see it. Without this a form is
// a plain QWidget to Qt's accessibility, and assistive technologies are
// told of a "filler" where there is a window: screen readers then neither
// name the window nor read out a dialog when it opens.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *window);

    // Makes Qt's accessibility ask this class for every form's window
    // (TFormWindow, TDialogWindow); forms call it as they are made, and only
    // the first call counts.
    static void Install();

    // A dialog for a TDialogWindow, a window for a TFormWindow.
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
};

#endif
