#include "formkit/controls/wincontrol.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <vector>

void TWinControl::SetTabOrder(int order)
{
    m_tabOrder = order;
    if (Parent())
        Parent()->ArrangeTabOrder();
}

// What is still to be painted in the control's window is painted now: Qt
// keeps it as the window's posted update request. A change that Qt painted
// at once already (a progress bar's new value does) is not painted again.
void TWinControl::Update()
{
    QCoreApplication::sendPostedEvents(Widget()->window(), QEvent::UpdateRequest);
}

void TWinControl::InsertControl(TControl &control)
{
    control.PlaceIn(this, Widget());
}

const TPropertyTable<TWinControl> &TWinControl::Properties()
{
    static const auto table =
        TPropertyTable<TWinControl>(TControl::Properties()).Add("TabOrder", &TWinControl::TabOrder);
    return table;
}

void TWinControl::ArrangeTabOrder()
{
    // The controls of a form are owned by the form that holds them.
    std::vector<TWinControl *> chain;
    for (const auto &component : Components()) {
        auto *child = dynamic_cast<TWinControl *>(component.get());
        if (child && child->Parent() == this && child->m_tabOrder >= 0
            && (child->Widget()->focusPolicy() & Qt::TabFocus))
            chain.push_back(child);
    }
    std::stable_sort(chain.begin(), chain.end(),
                     [](const TWinControl *a, const TWinControl *b) { return a->m_tabOrder < b->m_tabOrder; });
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->Widget(), chain[i]->Widget());
}
