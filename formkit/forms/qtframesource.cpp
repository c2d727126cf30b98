/*
 * Reads a window's frame from Qt's own margins, and leaves the following to a TFrameWatcher that
 * asks Frame again as the window changes.
 */
#include "formkit/forms/qtframesource.h"
#include "formkit/forms/framewatcher.h"

#include <QWidget>
#include <QWindow>

void TQtFrameSource::Watch(QWidget &window, TFrameListener listener)
{
    new TFrameWatcher(window, *this, std::move(listener)); // the window's child
}

std::optional<QMargins> TQtFrameSource::Frame(const QWidget &window) const
{
    const QWindow *handle = window.windowHandle();
    if (!window.isVisible() || !handle)
        return std::nullopt;
    const QMargins measured = handle->frameMargins();
    // Margins of 0, 0, 0, 0 count as not known; 0, 30, 0, 0 pass, and one negative side rejects
    // them all.
    const bool framed = !measured.isNull() && measured.left() >= 0 && measured.top() >= 0 && measured.right() >= 0
                        && measured.bottom() >= 0;
    return framed ? std::optional(measured) : std::nullopt;
}

void TQtFrameSource::PlaceHidden(QWidget &, const QPoint &) {}

TFrameSource &TFrameSource::Default()
{
    static TQtFrameSource measuredByQt;
    return measuredByQt;
}
