#ifndef FORMKIT_BUTTON_H
#define FORMKIT_BUTTON_H

#include "formkit/controls/wincontrol.h"
#include "formkit/core/events.h"

class QPushButton;

// A push button: a click, Space or Enter on it runs OnClick.
class TButton : public TWinControl
{
public:
    explicit TButton(TComponent *AOwner);

    TProperty<QString> Caption;
    TNotifyEvent OnClick;

    static const TPropertyTable<TButton> &Properties();

private:
    QPushButton *Button() const;
    void Clicked();
};

#endif
