#ifndef FORMKIT_PROGRESSBAR_H
#define FORMKIT_PROGRESSBAR_H

#include "wincontrol.h"

class QProgressBar;

// A bar that shows Position within Min..Max and advances by Step.
class TProgressBar : public TWinControl
{
public:
    explicit TProgressBar(TComponent *AOwner);

    TProperty<int> Min;
    // A worker paces itself by it.
    TSharedProperty<int, TProgressBar> Max;
    TProperty<int> Position;
    TProperty<int> Step;

    // Advances Position by Step, stopping at Max.
    void StepIt();

    static const TPropertyTable<TProgressBar> &Properties();

private:
    QProgressBar *Bar() const;
    void SetRange(int min, int max);

    int m_step = 10;
};

#endif
