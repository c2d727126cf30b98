#ifndef FORMKIT_FRAMEWATCHER_H
#define FORMKIT_FRAMEWATCHER_H

#include "formkit/forms/framesource.h"

#include <QObject>

// Follows one window for a frame source: whenever Qt moves, resizes, shows
// or activates the window, or the source hears news of its frame, asks the
// source for the frame and tells the listener if it is known and differs
// from what the listener was last told. Lives as long as the window.
class TFrameWatcher : public QObject
{
    Q_OBJECT

public:
    TFrameWatcher(QWidget &window, const TFrameSource &source, TFrameSource::TFrameListener listener);

    void Check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    const TFrameSource &m_source;
    TFrameSource::TFrameListener m_listener;
    std::optional<QMargins> m_told;
};

#endif
