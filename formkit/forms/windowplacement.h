#ifndef FORMKIT_WINDOWPLACEMENT_H
#define FORMKIT_WINDOWPLACEMENT_H

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a top-level window goes, from what is known at the moment it is
// placed; nothing is carried from one placement to the next. Outer
// rectangles include the window manager's frame, the inside is what Qt
// places.
class TWindowPlacement
{
public:
    struct Known
    {
        // The outer rectangle the form's layout or its program asks for.
        QRect designed;
        // The frame around the window: the one announced, or the best guess.
        QMargins frame;
        // The screen's area that panels leave free; empty where unknown.
        QRect available;
        // Shown for the first time: a form opens where its layout puts it,
        // or centred over the main form, and inside the available area.
        bool firstShow = true;
        // The main form's outer rectangle, for a form to be centred over it;
        // none for a form placed where it was designed.
        std::optional<QRect> centreOver;
        // Where the inside was when the form was last hidden, or moved by
        // its user since; none where the program moved it after that.
        std::optional<QPoint> leftAt;
    };

    // The inside's rectangle, always of the size that "designed" asks for.
    // Shown again, a form opens where it was left, or where its program last
    // put it.
    static QRect Place(const Known &known);

    static QRect Outer(QRect client, QMargins frame);
    static QRect Client(QRect outer, QMargins frame);

    // Where a window of this outer size goes to sit centred over another
    // outer rectangle: half the difference in size, rounded down, and never
    // to the left of or above the screen's origin.
    static QPoint CentredOver(QSize size, QRect over);

    // Moves the outer rectangle inside the screen's available area, so that
    // the whole window can be reached; one too big for it keeps its top left
    // corner (the title bar) on the screen.
    static QPoint KeptOnScreen(QRect outer, QRect available);
};

#endif
