/*
 * Builds one icon from an XPM and six sized PNGs and sets it application-wide.
 */
#include "bareicon.h"

#include <QApplication>
#include <QIcon>

void UseProgramIcon()
{
    QIcon icon(QStringLiteral(":/icons/MAINICON.xpm"));
    for (const int size : {16, 22, 24, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/MAINICON-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
}
