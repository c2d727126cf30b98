#include "formkit/controls/label.h"

#include <QLabel>

TLabel::TLabel(TComponent *AOwner)
    : TControl(AOwner, new QLabel),
      Caption([this] { return Label()->text(); },
              [this](const QString &caption) {
                  Label()->setText(caption);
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
    static const auto table = TPropertyTable<TLabel>(TControl::Properties())
                                  .AddText("Caption", &TLabel::Caption)
                                  .Add("Width",
                                       [](TLabel &label, const TFormProperty &property, const TPropertyReader &reader) {
                                           label.m_designWidth = reader.Integer(property);
                                           label.Width = label.m_designWidth;
                                       });
    return table;
}

void TLabel::Loaded()
{
    // The stored size is the one the text had when the layout was made; the
    // font found here decides the real one.
    AdjustSize();
}

QLabel *TLabel::Label() const
{
    return static_cast<QLabel *>(Widget());
}

void TLabel::AdjustSize()
{
    Label()->resize(Label()->sizeHint());
}
