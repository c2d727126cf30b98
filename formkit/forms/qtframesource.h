#ifndef FORMKIT_QTFRAMESOURCE_H
#define FORMKIT_QTFRAMESOURCE_H

#include "formkit/forms/framesource.h"

// The frame source of a platform where a client can ask nothing of the
// desktop about frames (offscreen, Wayland): the frame is what Qt measures
// around a window on screen, and none where Qt measures none. A hidden
// window cannot be placed.
class TQtFrameSource : public TFrameSource
{
public:
    void Watch(QWidget &window, TFrameListener listener) override;
    std::optional<QMargins> Frame(const QWidget &window) const override;
    void PlaceHidden(QWidget &window, const QPoint &position) override;
};

#endif
