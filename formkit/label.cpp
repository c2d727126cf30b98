#include "label.h"
#include "formloader.h"

#include <QLabel>

TLabel::TLabel(TComponent *AOwner)
    : TControl(AOwner, new QLabel),
      Caption([this] { return Label()->text(); },
              [this](const QString &caption) {
                  Label()->setText(caption);
                  AdjustSize();
              })
{
    // A label's text is the program's own, never markup.
    Label()->setTextFormat(Qt::PlainText);
}

void TLabel::ReadProperty(const TFormProperty &property, const TFormLoader &loader)
{
    if (property.Name == u"Caption") {
        Caption = loader.String(property);
    } else {
        if (property.Name == u"Width")
            m_designWidth = loader.Integer(property);
        TControl::ReadProperty(property, loader);
    }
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
