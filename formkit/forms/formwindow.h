#ifndef FORMKIT_FORMWINDOW_H
#define FORMKIT_FORMWINDOW_H

#include <QWidget>

#include <functional>

// The top-level Qt window behind a form that is not a dialog. It hands the
// window manager's close request to its form, for the form to decide.
class TFormWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TFormWindow(std::function<void()> closeRequested);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> m_closeRequested;
};

#endif
