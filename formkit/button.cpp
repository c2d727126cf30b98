/*
 * Puts a QPushButton behind a form control: the caption is kept in the widget alone, and a click
 * goes from Qt's signal through Clicked to the handler that the form loader or the program
 * assigned.
 */
#include "button.h"
#include "application.h"
#include "formloader.h"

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
    // With the button as context, the connection ends when the widget does.
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] { Clicked(); });
}

void TButton::ReadProperty(const TFormProperty &property, const TFormLoader &loader)
{
    if (property.Name == u"Caption")
        Caption = loader.String(property);
    else if (property.Name == u"OnClick")
        OnClick = loader.NotifyEvent(property);
    else
        TWinControl::ReadProperty(property, loader);
}

QPushButton *TButton::Button() const
{
    return static_cast<QPushButton *>(Widget());
}

void TButton::Clicked()
{
    // Without a handler, a click does nothing.
    if (OnClick)
        Application->RunGuarded([this] { OnClick(this); });
}
