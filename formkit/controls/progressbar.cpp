/*
 * Wraps a QProgressBar in properties and feeds its changes to a TProgress. Assigning Position or
 * calling StepIt sets the widget's value; the widget's valueChanged signal then drives Moved, and
 * its show and hide events drive SetOnScreen. The fraction is computed from the widget each time
 * it is read.
 */
#include "formkit/controls/progressbar.h"

#include <QEvent>
#include <QProgressBar>

#include <algorithm>
#include <cstdint>

namespace {

// Hands what the bar's widget does to its progress: it moves, it comes on
// screen (its own window shown, or the window it sits in), it goes off.
class TProgressReporter final : public QObject
{
    Q_OBJECT

public:
    TProgressReporter(QProgressBar *bar, TProgress &progress) : m_progress(progress)
    {
        bar->installEventFilter(this);
        connect(bar, &QProgressBar::valueChanged, this, [this] { m_progress.Moved(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_progress.SetOnScreen(true);
        else if (event->type() == QEvent::Hide)
            m_progress.SetOnScreen(false);
        // The event is only observed: returning true would keep it from the bar.
        return false;
    }

private:
    TProgress &m_progress;
};

} // namespace

// Min and Max push each other so that the range never inverts: from 0..100, Min = 150 gives
// 150..150 and Max = -5 gives -5..-5.
TProgressBar::TProgressBar(TComponent *AOwner)
    : TWinControl(AOwner, new QProgressBar),
      Min([this] { return Bar()->minimum(); }, [this](int min) { SetRange(min, std::max(min, Max.Value())); }),
      Max(100, [this](int max) { SetRange(std::min(Bar()->minimum(), max), max); }),
      Position([this] { return Bar()->value(); },
               [this](int position) { Bar()->setValue(std::clamp(position, Bar()->minimum(), Max.Value())); }),
      Step([this] { return m_step; }, [this](int step) { m_step = step; }),
      m_progress([this] { return Fraction(); })
{
    // The bar itself says nothing: the form beside it carries the words.
    Bar()->setTextVisible(false);
    // Max got its initial value without its setter running, so the widget receives it here.
    Bar()->setRange(0, Max);
    Bar()->setValue(0);
    // Connected last, so the initial value is not reported as a move.
    m_reporter = std::make_unique<TProgressReporter>(Bar(), m_progress);
}

void TProgressBar::StepIt()
{
    // Added in 64 bits, as the sum may exceed int. With Max 100, 95 plus 10 gives 105, clamped to
    // 100; a negative step stops at Min.
    const std::int64_t next = std::int64_t(Bar()->value()) + m_step;
    Position = static_cast<int>(std::clamp<std::int64_t>(next, Bar()->minimum(), Max.Value()));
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
    // Max reads this stored copy, not the widget, so both are written. Callers pass min <= max.
    Max.Store(max);
    Bar()->setRange(min, max);
}

double TProgressBar::Fraction() const
{
    const QProgressBar &bar = *Bar();
    // Subtracted as doubles, since the span of two ints can overflow int.
    const double span = double(bar.maximum()) - bar.minimum();
    if (span <= 0)
        return 0;
    // Qt resets a value left outside a new range to one below the minimum; the clamp makes that 0.
    return std::clamp((double(bar.value()) - bar.minimum()) / span, 0.0, 1.0);
}

#include "progressbar.moc"
