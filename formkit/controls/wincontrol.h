#ifndef FORMKIT_WINCONTROL_H
#define FORMKIT_WINCONTROL_H

#include "formkit/controls/control.h"

// A control that can hold the keyboard focus and contain other controls.
class TWinControl : public TControl
{
public:
    // The control's place in its parent's Tab chain, counted from 0.
    TProperty<int> TabOrder;

    // Repaints the control at once, before control returns to the event loop.
    void Update();

    // Makes this the parent of "control", its widget placed inside this one's.
    void InsertControl(TControl &control);

    static const TPropertyTable<TWinControl> &Properties();

protected:
    TWinControl(TComponent *AOwner, QWidget *widget);

    // Chains the focusable child controls in the order of their TabOrder.
    void ArrangeTabOrder();

private:
    int m_tabOrder = -1;
};

#endif
