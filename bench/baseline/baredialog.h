#ifndef BAREDIALOG_H
#define BAREDIALOG_H

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress dialog built straight on Qt Widgets, without the class layer
// or a form resource: the same size, font, texts, bar and button. Built only
// for the benchmarks, as the floor of a run and of Cancel.
class BareDialog
{
public:
    BareDialog();

    QWidget *Window() { return &m_window; }
    QPushButton *CancelButton() { return m_cancel; }
    QProgressBar *Bar() { return m_bar; }

    // Empties the bar for a run of the given number of steps.
    void Reset(int steps);

    // The next step's update as bare Qt does it: the percentage rewritten
    // and the label sized to it, the bar advanced one step, which Qt paints
    // at once by itself.
    void ShowNextStep();

private:
    int m_steps = 20;
    int m_count = 0;
    QWidget m_window;
    QLabel *m_percent; // owned by the window, as are all its controls
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

#endif
