/*
 * Relays what a progress reports to one process-wide list of views. A progress stores no value,
 * only a function that computes it, so a view told by Moved or SetOnScreen reads the current
 * fraction through the reference it is handed.
 */
#include "formkit/controls/progress.h"
#include "formkit/controls/progressview.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TProgressView *> &attachedViews()
{
    static std::vector<TProgressView *> views;
    return views;
}

// Views attach and detach as they open and close, never while they are told.
template <typename Report>
void tellViews(Report report)
{
    // Attaching or detaching from inside a report would invalidate this loop's iterators.
    for (TProgressView *view : attachedViews())
        report(*view);
}

} // namespace

TProgress::TProgress(std::function<double()> fraction) : m_fraction(std::move(fraction)) {}

TProgress::~TProgress()
{
    // The members outlive this body, so a view can still read the fraction while being told.
    SetOnScreen(false);
}

void TProgress::Moved()
{
    tellViews([this](TProgressView &view) { view.ProgressMoved(*this); });
}

void TProgress::SetOnScreen(bool onScreen)
{
    // A repeated state is dropped, so shown and hidden reports strictly alternate.
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (onScreen)
        tellViews([this](TProgressView &view) { view.ProgressShown(*this); });
    else
        tellViews([this](TProgressView &view) { view.ProgressHidden(*this); });
}

void TProgress::Attach(TProgressView &view)
{
    std::vector<TProgressView *> &views = attachedViews();
    if (std::find(views.begin(), views.end(), &view) == views.end())
        views.push_back(&view);
}

void TProgress::Detach(TProgressView &view)
{
    std::vector<TProgressView *> &views = attachedViews();
    views.erase(std::remove(views.begin(), views.end(), &view), views.end());
}
