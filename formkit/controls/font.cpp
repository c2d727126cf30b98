#include "formkit/controls/font.h"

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

const TPropertyTable<TFont> &TFont::Properties()
{
    using Reader = const TPropertyReader &;
    static const auto table =
        TPropertyTable<TFont>(QStringLiteral("font"))
            .Add("Name", [](TFont &font, const TFormProperty &property,
                            Reader reader) { font.m_name = reader.String(property); })
            .Add("Height",
                 [](TFont &font, const TFormProperty &property, Reader reader) {
                     font.m_height = reader.Integer(property);
                     if (font.m_height == 0)
                         reader.Fail(property, QStringLiteral("a font needs a height"));
                 })
            .Add("Charset",
                 [](TFont &font, const TFormProperty &property, Reader reader) {
                     font.m_writingSystem = reader.Constant<QFontDatabase::WritingSystem>(
                         property, {{"DEFAULT_CHARSET", QFontDatabase::Any},
                                    {"ANSI_CHARSET", QFontDatabase::Latin},
                                    {"SHIFTJIS_CHARSET", QFontDatabase::Japanese}});
                 })
            .Add("Color",
                 [](TFont &font, const TFormProperty &property, Reader reader) {
                     font.m_colorRole = reader.Constant<QPalette::ColorRole>(
                         property, {{"clWindowText", QPalette::WindowText}, {"clBtnText", QPalette::ButtonText}});
                 })
            .Add("Style", [](TFont &font, const TFormProperty &property, Reader reader) {
                const QStringList style = reader.Set(property,
                                                     {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                                                      QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")});
                font.m_bold = style.contains(u"fsBold");
                font.m_italic = style.contains(u"fsItalic");
                font.m_underline = style.contains(u"fsUnderline");
                font.m_strikeOut = style.contains(u"fsStrikeOut");
            });
    return table;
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
    return font;
}
