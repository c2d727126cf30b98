/*
 * Knows only the frames that Qt itself measures. Each watched window gets a TFrameWatcher, which
 * calls back into Frame and tells the listener of changes.
 */
#include "nullframesource.h"
#include "framewatcher.h"

#include <QWidget>
#include <QWindow>

void TNullFrameSource::Watch(QWidget &window, TFrameListener listener)
{
    new TFrameWatcher(window, *this, std::move(listener)); // the window's child
}

std::optional<QMargins> TNullFrameSource::Frame(const QWidget &window) const
{
    const QWindow *handle = window.windowHandle();
    if (!window.isVisible() || !handle)
        return std::nullopt;
    const QMargins measured = handle->frameMargins();
    // All zeros or a negative side count as not known, not as a frameless window.
    const bool framed = !measured.isNull() && measured.left() >= 0 && measured.top() >= 0 && measured.right() >= 0
                        && measured.bottom() >= 0;
    return framed ? std::optional(measured) : std::nullopt;
}

void TNullFrameSource::PlaceHidden(QWidget &, const QPoint &) {}
