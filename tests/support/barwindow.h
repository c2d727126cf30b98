#ifndef BARWINDOW_H
#define BARWINDOW_H

#include "formkit/controls/progressbar.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A progress bar control in a window, as a form holds one: a test moves it
// through the control, or through its widget as the control's setters do.
struct BarWindow
{
    BarWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar); // the control still owns it
    }

    QWidget window;
    // Before the window goes, so that the control frees its own widget.
    std::unique_ptr<TProgressBar> control = std::make_unique<TProgressBar>(nullptr);
    QProgressBar *const bar = static_cast<QProgressBar *>(control->Widget());
};

#endif
