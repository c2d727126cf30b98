#ifndef FORMKIT_PROGRESSBAR_H
#define FORMKIT_PROGRESSBAR_H

#include "formkit/controls/progress.h"
#include "formkit/controls/wincontrol.h"

#include <memory>

class QObject;
class QProgressBar;

// A bar that shows Position within Min..Max and advances by Step. It
// reports how far it has come, and whether it is on screen, to its progress,
// which the application's views (the task bar) show as well.
class TProgressBar : public TWinControl
{
public:
    explicit TProgressBar(TComponent *AOwner);

    TProperty<int> Min;
    // A worker reads it (the bound of its loop, and what its percentage is
    // of).
    TSharedProperty<int, TProgressBar> Max;
    TProperty<int> Position;
    TProperty<int> Step;

    // Advances Position by Step, stopping at Max.
    void StepIt();

    const TProgress &Progress() const { return m_progress; }

    static const TPropertyTable<TProgressBar> &Properties();

private:
    QProgressBar *Bar() const;
    void SetRange(int min, int max);
    double Fraction() const;

    int m_step = 10;
    TProgress m_progress;
    // Tells the progress what becomes of the bar's widget. It goes before
    // the progress, and both before the widget, which goes with the base.
    std::unique_ptr<QObject> m_reporter;
};

#endif
