#include "formkit/controls/label.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

TLabel::TLabel(TComponent *AOwner)
    : TControl(AOwner, new QLabel),
      Caption([this] { return Label()->text(); },
              [this](const QString &caption) {
                  Label()->setText(caption);
                  TellDescriptionChanged();
                  // Measured in the default font, the text would load a
                  // face that the form does not use: Loaded sizes it.
                  if (!IsLoading())
                      AdjustSize();
              })
{
    // A label's text is the program's own, never markup.
    Label()->setTextFormat(Qt::PlainText);
}

const TPropertyTable<TLabel> &TLabel::Properties()
{
    static const auto table =
        TPropertyTable<TLabel>(TControl::Properties())
            .AddText("Caption",
                     [](TLabel &label, const TFormProperty &property, const TPropertyReader &reader) {
                         label.m_designCaption = reader.String(property);
                         label.Caption = reader.Text(property);
                     })
            .Add("Width", [](TLabel &label, const TFormProperty &property, const TPropertyReader &reader) {
                label.m_designWidth = reader.Integer(property);
                label.Width = label.m_designWidth;
            });
    return table;
}

void TLabel::Loaded()
{
    // The stored size is the one the text had when the layout was made; the
    // font found here decides the real one.
    FitFontToDesign();
    AdjustSize();
}

// The label was stored at the width that the layout's own font gave its
// stored text. Where the face found here sets text wider or narrower (a
// substitute for a face this machine lacks), the form's font is stretched to
// match on the label, so that the text keeps the room the layout gives it
// and labels drawn side by side do not run into each other. The stretch is
// the face's, measured on the stored text: a translation is drawn at the
// same stretch, in its own width, not pulled to the stored one. The font is
// the label's own, not one it inherits: a style sheet resolves its rules
// over a widget's own font, and would otherwise give the label its parent's
// as it was when the sheet was applied, unstretched.
void TLabel::FitFontToDesign()
{
    const QWidget *form = Widget()->parentWidget();
    if (!form || m_designWidth <= 0 || m_designCaption.isEmpty())
        return;
    QFont font = form->font();
    const int measured = QFontMetrics(font).horizontalAdvance(m_designCaption);
    if (measured <= 0)
        return;
    const int stretch = std::clamp((200 * m_designWidth + measured) / (2 * measured), 50, 200);
    // Within a few percent the difference is the rounding of the stored width.
    if (std::abs(stretch - 100) > 2)
        font.setStretch(stretch);
    Label()->setFont(font);
}

QLabel *TLabel::Label() const
{
    return static_cast<QLabel *>(Widget());
}

void TLabel::TellDescriptionChanged()
{
    // A dialog describes itself to assistive technologies with what its
    // labels say; a client that keeps that description hears it changed.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(Label()->window(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TLabel::AdjustSize()
{
    Label()->resize(Label()->sizeHint());
}
