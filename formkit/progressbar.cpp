/*
 * Keeps minimum and value in the Qt bar, but Max and the step on this side. Both range setters go
 * through SetRange and drag the other limit along, so the minimum never exceeds Max, as the clamps
 * on Position require.
 */
#include "progressbar.h"
#include "taskbarprogress.h"

#include <QProgressBar>

#include <algorithm>

TProgressBar::TProgressBar(TComponent *AOwner)
    : TWinControl(AOwner, new QProgressBar),
      Min([this] { return Bar()->minimum(); }, [this](int min) { SetRange(min, std::max(min, Max.Value())); }),
      Max(100, [this](int max) { SetRange(std::min(Bar()->minimum(), max), max); }),
      Position([this] { return Bar()->value(); },
               [this](int position) { Bar()->setValue(std::clamp(position, Bar()->minimum(), Max.Value())); }),
      Step([this] { return m_step; }, [this](int step) { m_step = step; })
{
    // The bar itself says nothing: the form beside it carries the words.
    Bar()->setTextVisible(false);
    Bar()->setRange(0, Max);
    // A new QProgressBar starts at -1, below its minimum.
    Bar()->setValue(0);
    TTaskBarProgress::Instance().Follow(Bar());
}

void TProgressBar::StepIt()
{
    // Added in 64 bits, as the sum can overflow an int; with Max 100, 95 plus 10 ends at 100.
    const qint64 next = qint64(Bar()->value()) + m_step;
    Position = static_cast<int>(std::clamp<qint64>(next, Bar()->minimum(), Max.Value()));
}

const TPropertyTable<TProgressBar> &TProgressBar::Properties()
{
    static const auto table = TPropertyTable<TProgressBar>(TWinControl::Properties())
                                  .Add("Min", &TProgressBar::Min)
                                  .Add("Max", &TProgressBar::Max)
                                  .Add("Position", &TProgressBar::Position)
                                  .Add("Step", &TProgressBar::Step);
    return table;
}

QProgressBar *TProgressBar::Bar() const
{
    return static_cast<QProgressBar *>(Widget());
}

void TProgressBar::SetRange(int min, int max)
{
    // Max has its own copy to update, even when Min raises it: Min 150 over Max 100 makes both
    // 150.
    Max.Store(max);
    Bar()->setRange(min, max);
}
