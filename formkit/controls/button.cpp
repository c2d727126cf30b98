/*
 * Puts a QPushButton behind a form control and lists its form properties in a table that extends
 * TWinControl's. A click goes from Qt's signal through Clicked to OnClick, inside RunGuarded.
 */
#include "formkit/controls/button.h"
#include "formkit/core/exceptionsink.h"

#include <QPushButton>

namespace {

QPushButton *newPushButton()
{
    auto *button = new QPushButton;
    // A focused button answers Enter as well as Space, as buttons in
    // dialogs do on every desktop.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TButton::TButton(TComponent *AOwner)
    : TWinControl(AOwner, newPushButton()),
      Caption([this] { return Button()->text(); }, [this](const QString &caption) { Button()->setText(caption); })
{
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { Clicked(); });
}

const TPropertyTable<TButton> &TButton::Properties()
{
    // Built once, at the first call, and shared by later ones.
    static const auto table = TPropertyTable<TButton>(TWinControl::Properties())
                                  .AddText("Caption", &TButton::Caption)
                                  .Add("OnClick", &TButton::OnClick);
    return table;
}

QPushButton *TButton::Button() const
{
    // The cast holds because the constructor passes a QPushButton to the base.
    return static_cast<QPushButton *>(Widget());
}

void TButton::Clicked()
{
    if (OnClick)
        RunGuarded([this] { OnClick(this); });
}
