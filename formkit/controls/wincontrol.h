#ifndef FORMKIT_WINCONTROL_H
#define FORMKIT_WINCONTROL_H

#include "formkit/controls/control.h"

#include <functional>
#include <utility>

// A control with more of a window than its drawing: it can be repainted at
// once (Update), hold other controls (InsertControl) and take a place in its
// parent's Tab chain (TabOrder), which counts where its widget takes the
// focus. Forms and buttons are ones; so is a progress bar, which a worker's
// step repaints at once, though it neither takes the focus nor holds
// anything.
class TWinControl : public TControl
{
public:
    // The control's place in its parent's Tab chain, counted from 0.
    TProperty<int> TabOrder{[this] { return m_tabOrder; }, [this](int order) { SetTabOrder(order); }};

    // Paints what is pending in the control at once, before control returns
    // to the event loop; what is already painted is not painted twice.
    void Update();

    // Makes this the parent of "control", its widget placed inside this one's.
    void InsertControl(TControl &control);

    static const TPropertyTable<TWinControl> &Properties();

protected:
    TWinControl(TComponent *AOwner, QWidget *widget) : TControl(AOwner, widget) {}
    TWinControl(TComponent *AOwner, std::function<QWidget *()> makeWidget) : TControl(AOwner, std::move(makeWidget)) {}

    // Chains the focusable child controls in the order of their TabOrder.
    void ArrangeTabOrder();

private:
    void SetTabOrder(int order);

    int m_tabOrder = -1;
};

#endif
