#ifndef BAREDIALOG_H
#define BAREDIALOG_H

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress dialog built straight on Qt Widgets, without the class layer
// or a form resource: the same size, font, texts, bar and button. Built only
// for the benchmarks, as the floor of one step's update.
class BareDialog
{
public:
    BareDialog();

    QWidget *Window() { return &m_window; }

    // Empties the bar for a run of the given number of steps.
    void Reset(int steps);

    // The next step's update, as the worker's is: the percentage rewritten
    // and the label sized to it, the bar advanced one step and repainted at
    // once.
    void ShowNextStep();

private:
    int m_steps = 20;
    int m_count = 0;
    QWidget m_window;
    QLabel *m_percent; // owned by the window, as are all its controls
    QProgressBar *m_bar;
};

#endif
