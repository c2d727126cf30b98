#include "font.h"
#include "formloader.h"

#include <QStringList>

namespace {

// Faces to draw a character set with when the stored face is not installed
// here, best first. They are only named, not looked up: listing the font
// database asks fontconfig about every installed family, which costs more
// than the rest of a form's start-up. Qt tries the stored face first and
// then these in order, resolving them only when it first draws text; a
// machine with none of them falls back on fontconfig's own choice for the
// text.
QStringList preferredFaces(QFontDatabase::WritingSystem system)
{
    if (system == QFontDatabase::Japanese)
        return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic")};
    return {};
}

void substitutePreferredFaces(const QString &face, QFontDatabase::WritingSystem system)
{
    if (face.isEmpty() || !QFont::substitutes(face).isEmpty())
        return;
    QStringList substitutes = preferredFaces(system);
    substitutes.removeAll(face);
    if (!substitutes.isEmpty())
        QFont::insertSubstitutions(face, substitutes);
}

} // namespace

void TFont::ReadProperty(const QString &part, const TFormProperty &property, const TFormLoader &loader)
{
    if (part == u"Name") {
        m_name = loader.String(property);
    } else if (part == u"Height") {
        m_height = loader.Integer(property);
        if (m_height == 0)
            loader.Fail(property, QStringLiteral("a font needs a height"));
    } else if (part == u"Charset") {
        m_writingSystem = loader.Constant<QFontDatabase::WritingSystem>(
            property, {{"DEFAULT_CHARSET", QFontDatabase::Any},
                       {"ANSI_CHARSET", QFontDatabase::Latin},
                       {"SHIFTJIS_CHARSET", QFontDatabase::Japanese}});
    } else if (part == u"Color") {
        m_colorRole = loader.Constant<QPalette::ColorRole>(
            property, {{"clWindowText", QPalette::WindowText}, {"clBtnText", QPalette::ButtonText}});
    } else if (part == u"Style") {
        const QStringList style =
            loader.Set(property, {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                  QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")});
        m_bold = style.contains(u"fsBold");
        m_italic = style.contains(u"fsItalic");
        m_underline = style.contains(u"fsUnderline");
        m_strikeOut = style.contains(u"fsStrikeOut");
    } else {
        loader.Fail(property, QStringLiteral("a font has no property '%1'").arg(part));
    }
}

QFont TFont::ToQFont() const
{
    substitutePreferredFaces(m_name, m_writingSystem);
    QFont font(m_name);
    // Where no named face is installed, a proportional face of the desktop's
    // choosing rather than whatever comes first.
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the height of the characters themselves, which is
    // what Qt's pixel size measures; a positive one includes the line's
    // leading, about a fifth more.
    font.setPixelSize(m_height < 0 ? -m_height : std::max(1, m_height * 5 / 6));
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikeOut);
    if (m_stretch != 100)
        font.setStretch(m_stretch);
    return font;
}
