#ifndef FORMKIT_FRAMESOURCE_H
#define FORMKIT_FRAMESOURCE_H

#include "formkit/core/replaceable.h"

#include <QMargins>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

// Where a form learns the frame that the desktop puts around its top-level
// window: each windowing system's protocol, and each window manager's ways
// of following it, stay behind this. A form takes the source in use
// (Current) when it is constructed and keeps it: a desktop's integration
// installs its own before the first form, and a test its fake. GUI thread
// only.
class TFrameSource : public TReplaceable<TFrameSource>
{
public:
    // Called when the window's frame becomes known, and each time it changes
    // after that, with the frame now around it.
    using TFrameListener = std::function<void(QMargins frame)>;

    virtual ~TFrameSource() = default;

    // Follows the window until it is destroyed, telling the listener of its
    // frame. Asks at once for the frame the window will be given, so that
    // the answer may be there by the time the window is first shown.
    virtual void Watch(QWidget &window, TFrameListener listener) = 0;

    // The frame around the window, on screen or not; none while not known.
    // Answered from what the source has already heard: it never waits for
    // the window system.
    virtual std::optional<QMargins> Frame(const QWidget &window) const = 0;

    // Puts a hidden window's inside at position for when it is next shown,
    // where the window system would otherwise show it somewhere else. A
    // form calls it with each show, with the place it has just given the
    // window.
    virtual void PlaceHidden(QWidget &window, const QPoint &position) = 0;

    // Qt's own measure of frames (TQtFrameSource, forms/qtframesource),
    // which is all there is offscreen and on Wayland.
    static TFrameSource &Default();
};

#endif
