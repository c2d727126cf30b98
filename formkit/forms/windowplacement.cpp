/*
 * Turns the outer rectangle asked for into the inside's rectangle: a first show may centre it and
 * then pulls it into the available area, while a later show skips both.
 */
#include "formkit/forms/windowplacement.h"

#include <algorithm>

QRect TWindowPlacement::Place(const Known &known)
{
    QRect outer = known.designed;
    if (!known.firstShow) {
        // Already the inside's corner, so no frame margin is taken off it.
        if (known.leftAt)
            return {*known.leftAt, Client(outer, known.frame).size()};
        return Client(outer, known.frame);
    }
    if (known.centreOver)
        outer.moveTopLeft(CentredOver(outer.size(), *known.centreOver));
    outer.moveTopLeft(KeptOnScreen(outer, known.available));
    return Client(outer, known.frame);
}

QRect TWindowPlacement::Outer(QRect client, QMargins frame)
{
    return client.marginsAdded(frame);
}

QRect TWindowPlacement::Client(QRect outer, QMargins frame)
{
    return outer.marginsRemoved(frame);
}

QPoint TWindowPlacement::CentredOver(QSize size, QRect over)
{
    // 500 wide over 300 wide at 40 gives 40 - 100 = -60, so 0.
    return {std::max(over.left() + (over.width() - size.width()) / 2, 0),
            std::max(over.top() + (over.height() - size.height()) / 2, 0)};
}

QPoint TWindowPlacement::KeptOnScreen(QRect outer, QRect available)
{
    if (available.isEmpty())
        return outer.topLeft();
    const int left = std::min(outer.left(), available.left() + available.width() - outer.width());
    const int top = std::min(outer.top(), available.top() + available.height() - outer.height());
    // Applied last, so the left and top edges win: 2000 wide on 1920 gives -80, then 0.
    return {std::max(left, available.left()), std::max(top, available.top())};
}
