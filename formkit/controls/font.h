#ifndef FORMKIT_FONT_H
#define FORMKIT_FONT_H

#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QString>

#include "formkit/resources/propertytable.h"

// A form's font as its resource describes it: a face name, a character
// height in pixels, a style and a character set. A face that this machine
// does not have is replaced, through Qt's font substitution, by a known
// proportional face of the same character set, so that a layout made for
// one desktop's fonts keeps its look on another.
class TFont
{
public:
    // The parts of a font that a form resource gives, "Font.Height" and
    // the like, by the names after the dot.
    static const TPropertyTable<TFont> &Properties();

    QFont ToQFont() const;
    QPalette::ColorRole ColorRole() const { return m_colorRole; }

private:
    QString m_name;
    int m_height = -12;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    QFontDatabase::WritingSystem m_writingSystem = QFontDatabase::Any;
    QPalette::ColorRole m_colorRole = QPalette::WindowText;
};

#endif
