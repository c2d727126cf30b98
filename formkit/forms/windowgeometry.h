#ifndef FORMKIT_WINDOWGEOMETRY_H
#define FORMKIT_WINDOWGEOMETRY_H

#include <QPoint>
#include <QRect>
#include <QStringView>

#include <optional>

// The size and place that the user gives the main window on the command
// line (Qt's -qwindowgeometry, and -geometry on X11), as X11 writes them:
// "300x200+600+100". The size is the window's inside, the place its frame's
// top left corner; "-600" counts from the screen's right or bottom edge
// instead. Either part may be left out.
class TWindowGeometry
{
public:
    // Read as Qt reads it, up to the first part it cannot take; none where
    // it takes nothing at all.
    static std::optional<TWindowGeometry> FromArgument(QStringView argument);

    // The inside's width or height asked for, within the window's limits;
    // none where none was asked, or where the window's is fixed.
    std::optional<int> Width(int minimum, int maximum) const;
    std::optional<int> Height(int minimum, int maximum) const;

    bool HasPlace() const { return m_x || m_y; }
    // Where an outer rectangle goes on a screen (its virtual geometry): the
    // place asked for, and its own on an axis where none was.
    QPoint OuterPlace(QRect outer, QRect screen) const;

private:
    std::optional<int> m_width;
    std::optional<int> m_height;
    std::optional<int> m_x;
    std::optional<int> m_y;
    bool m_fromRight = false;
    bool m_fromBottom = false;
};

#endif
