#ifndef FORMKIT_WINDOWPLACEMENT_H
#define FORMKIT_WINDOWPLACEMENT_H

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The arithmetic of placing a top-level window: its outer rectangle (the
// window manager's frame included) from its inside and the frame, and back;
// an outer rectangle centred over another; and one kept on a screen.
class TWindowPlacement
{
public:
    static QRect Outer(const QRect &client, const QMargins &frame);
    static QRect Client(const QRect &outer, const QMargins &frame);

    // Where a window of this outer size goes to sit centred over another
    // outer rectangle: half the difference in size, rounded down, and never
    // to the left of or above the screen's origin.
    static QPoint CentredOver(const QSize &size, const QRect &over);

    // Moves the outer rectangle inside the screen's available area, so that
    // the whole window can be reached; one too big for it keeps its top left
    // corner (the title bar) on the screen.
    static QPoint KeptOnScreen(const QRect &outer, const QRect &available);
};

#endif
