#ifndef FORMKIT_PROGRESSVIEW_H
#define FORMKIT_PROGRESSVIEW_H

class TProgress;

// One more place that shows a progress beside the control that reports it:
// the task bar, a dock. Attached to every progress (TProgress::Attach), it
// is told, on the GUI thread and in the call that moves the control, what
// changed; it reads the rest from the progress itself.
class TProgressView
{
public:
    virtual ~TProgressView() = default;

    // The progress came on screen, standing where it stands now.
    virtual void ProgressShown(const TProgress &progress) = 0;
    // Its value changed, on screen or off. A new range alone is not a move.
    virtual void ProgressMoved(const TProgress &progress) = 0;
    // It went off screen, or is going away while on screen: after this it is
    // not to be read again until it is shown anew.
    virtual void ProgressHidden(const TProgress &progress) = 0;

protected:
    TProgressView() = default;
    TProgressView(const TProgressView &) = default;
    TProgressView &operator=(const TProgressView &) = default;
};

#endif
