#ifndef FORMKIT_FORMWINDOW_H
#define FORMKIT_FORMWINDOW_H

#include <QMargins>
#include <QWidget>

class TForm;

// The top-level Qt window behind a TForm. It hands the window manager's close
// request to the form, and Escape in a dialog too, and tells it when the
// frame around the window becomes known, which under a window manager
// happens only after the window is mapped.
class TFormWindow : public QWidget
{
public:
    explicit TFormWindow(TForm &form);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CheckFrame();

    TForm &m_form;
    QMargins m_frame;
};

#endif
