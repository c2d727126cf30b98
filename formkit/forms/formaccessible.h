#ifndef FORMKIT_FORMACCESSIBLE_H
#define FORMKIT_FORMACCESSIBLE_H

#include <QAccessibleWidget>

// A form's window as assistive technologies see it: a window, or a dialog
// that describes itself with what its labels say. Without this a form that
// is not a dialog is a plain QWidget to Qt's accessibility, which tells
// assistive technologies of a "filler" where there is a window; a dialog's
// window is a QDialog, which Qt calls a dialog, but that describes itself
// with its tool tip alone: a screen reader has none of its labels to read
// out as it opens.
class TFormAccessible : public QAccessibleWidget
{
public:
    // "role" is the window's: a dialog for a TDialogWindow, a window for a
    // TFormWindow.
    TFormAccessible(QWidget *window, QAccessible::Role role);

    // Makes Qt's accessibility ask this class for every form's window
    // (TFormWindow, TDialogWindow); forms call it as they are made, and only
    // the first call counts.
    static void Install();

    QString text(QAccessible::Text t) const override;
};

#endif
