#include "formkit/forms/windowgeometry.h"

#include <algorithm>

namespace {

// One part of a geometry: its sign ('x' before a size, '+' or '-' before
// an offset) and its number; a number that begins the text is a width.
struct Part
{
    QChar Sign;
    int Value = -1;
};

Part NextPart(QStringView text, qsizetype &at)
{
    if (at >= text.size())
        return {};
    Part part{text[at]};
    if (part.Sign == u'x' || part.Sign == u'+' || part.Sign == u'-')
        ++at;
    else if (part.Sign.isDigit())
        part.Sign = u'x';
    else
        return {};
    const qsizetype digits = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    bool ok = false;
    part.Value = text.mid(digits, at - digits).toInt(&ok);
    if (!ok)
        part.Value = -1;
    return part;
}

std::optional<int> Bounded(std::optional<int> asked, int minimum, int maximum)
{
    if (!asked || minimum == maximum)
        return std::nullopt;
    return std::clamp(*asked, minimum, maximum);
}

} // namespace

std::optional<TWindowGeometry> TWindowGeometry::FromArgument(QStringView argument)
{
    TWindowGeometry geometry;
    qsizetype at = 0;
    // A width, a height and two offsets at most; Qt takes an "x" part for
    // the width while there is none yet.
    for (int parts = 0; parts < 4; ++parts) {
        const Part part = NextPart(argument, at);
        if (part.Value < 0)
            break;
        if (part.Sign == u'x') {
            (geometry.m_width ? geometry.m_height : geometry.m_width) = part.Value;
        } else if (!geometry.m_x) {
            geometry.m_x = part.Value;
            geometry.m_fromRight = part.Sign == u'-';
        } else {
            geometry.m_y = part.Value;
            geometry.m_fromBottom = part.Sign == u'-';
        }
    }
    if (!geometry.m_width && !geometry.m_height && !geometry.HasPlace())
        return std::nullopt;
    return geometry;
}

std::optional<int> TWindowGeometry::Width(int minimum, int maximum) const
{
    return Bounded(m_width, minimum, maximum);
}

std::optional<int> TWindowGeometry::Height(int minimum, int maximum) const
{
    return Bounded(m_height, minimum, maximum);
}

// Counted from the right or the bottom as Qt counts, from the screen's last
// column or row, and never past its left or top edge.
QPoint TWindowGeometry::OuterPlace(QRect outer, QRect screen) const
{
    QPoint place = outer.topLeft();
    if (m_x)
        place.setX(m_fromRight ? std::max(screen.right() - outer.width() - *m_x, screen.left()) : *m_x);
    if (m_y)
        place.setY(m_fromBottom ? std::max(screen.bottom() - outer.height() - *m_y, screen.top()) : *m_y);
    return place;
}
