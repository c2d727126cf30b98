#ifndef FORMKIT_DIALOGWINDOW_H
#define FORMKIT_DIALOGWINDOW_H

#include <QDialog>

#include <functional>

// The top-level Qt window behind a form that is a dialog. It is a QDialog
// so that what the desktop says of dialogs reaches it, a style sheet's
// QDialog rules among them; what QDialog would decide on its own is left
// to the form: the close box and Escape go to the form, as a TFormWindow's
// close box does, and the form places the window itself.
class TDialogWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TDialogWindow(std::function<void()> closeRequested);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_closeRequested;
};

#endif
