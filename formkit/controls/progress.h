#ifndef FORMKIT_PROGRESS_H
#define FORMKIT_PROGRESS_H

#include <functional>

class TProgressView;

// How far something shown on screen has come, reported once by the control
// that shows it and shown as well by every attached view (the task bar). The
// control tells it when it moves and when it comes on or goes off screen;
// the views read where it stands through Fraction. GUI thread only.
class TProgress
{
public:
    // "fraction" answers where the progress stands now, from 0 to 1.
    explicit TProgress(std::function<double()> fraction);
    // A progress on screen is hidden from the views as it goes.
    ~TProgress();

    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    double Fraction() const { return m_fraction(); }
    bool OnScreen() const { return m_onScreen; }

    // The control's reports.
    void Moved();
    void SetOnScreen(bool onScreen);

    // Every progress is shown by the views attached, from now on, in the
    // order they were attached. A view detaches before it goes.
    static void Attach(TProgressView &view);
    static void Detach(TProgressView &view);

private:
    const std::function<double()> m_fraction;
    bool m_onScreen = false;
};

#endif
