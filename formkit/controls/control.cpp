/*
 * Ties a component to the Qt widget it owns: geometry and enabled state are read from the widget
 * itself, while visibility is also stored under a mutex so that other threads can wait on it. Each
 * change of visibility made here ends in StoreVisible, which wakes the waiters.
 */
#include "formkit/controls/control.h"
#include "formkit/threads/clock.h"

#include <utility>

// Enabled reads the control's own setting, so a control within a disabled parent still reports
// true.
TControl::TControl(TComponent *AOwner, QWidget *widget)
    : TComponent(AOwner),
      Left([this] { return BoundsRect().left(); }, [this](int left) { ChangeBounds(&QRect::moveLeft, left); }),
      Top([this] { return BoundsRect().top(); }, [this](int top) { ChangeBounds(&QRect::moveTop, top); }),
      Width([this] { return BoundsRect().width(); }, [this](int width) { ChangeBounds(&QRect::setWidth, width); }),
      Height([this] { return BoundsRect().height(); }, [this](int height) { ChangeBounds(&QRect::setHeight, height); }),
      Enabled([this] { return !Widget()->testAttribute(Qt::WA_ForceDisabled); },
              [this](bool enabled) { SetEnabled(enabled); }),
      Visible(false, [this](bool visible) { SetVisible(visible); }),
      m_widget(widget)
{
}

TControl::TControl(TComponent *AOwner, std::function<QWidget *()> makeWidget) : TControl(AOwner, nullptr)
{
    m_makeWidget = std::move(makeWidget);
}

TControl::~TControl()
{
    // Owned controls sit inside this control's widget: they go first, while
    // the widget they were placed in still exists.
    DestroyComponents();
    // The pointer is null if Qt has already deleted the widget, and also if it was never made;
    // asking Widget() here would make one just to delete it.
    delete m_widget.data();
}

QWidget *TControl::Widget() const
{
    // The exchange empties the maker before it runs, so it cannot run twice.
    if (m_makeWidget)
        m_widget = std::exchange(m_makeWidget, {})();
    return m_widget;
}

void TControl::WaitWhileVisible(std::chrono::milliseconds timeout, std::stop_token stop) const
{
    std::unique_lock lock(m_visibleMutex);
    TClock::Current().Sleep(m_visibleChanged, lock, std::move(stop), timeout, [this] { return !Visible; });
}

void TControl::EndLoading()
{
    // Cleared first, so that IsLoading is already false inside Loaded.
    m_loading = false;
    Loaded();
}

void TControl::PlaceIn(TWinControl *parent, QWidget *parentWidget)
{
    m_parent = parent;
    Widget()->setParent(parentWidget);
    // Qt hides a widget when its parent changes, so the stored state is taken anew.
    StoreVisible(!Widget()->isHidden());
}

const TPropertyTable<TControl> &TControl::Properties()
{
    static const auto table = TPropertyTable<TControl>()
                                  .Add("Left", &TControl::Left)
                                  .Add("Top", &TControl::Top)
                                  .Add("Width", &TControl::Width)
                                  .Add("Height", &TControl::Height)
                                  .Add("Visible", &TControl::Visible)
                                  .Add("Enabled", &TControl::Enabled)
                                  // What a screen reader calls the control.
                                  .AddText("AccessibleName", [](TControl &control, const TFormProperty &property,
                                                                const TPropertyReader &reader) {
                                      control.Widget()->setAccessibleName(reader.Text(property));
                                  });
    return table;
}

// One side of the bounds changes; the others stay as they are.
void TControl::ChangeBounds(void (QRect::*change)(int), int value)
{
    // With left 10 and width 80, moveLeft(30) keeps the width at 80, while setWidth(100) keeps the
    // left at 10.
    QRect bounds = BoundsRect();
    (bounds.*change)(value);
    SetBoundsRect(bounds);
}

QRect TControl::BoundsRect() const
{
    return Widget()->geometry();
}

void TControl::SetBoundsRect(QRect bounds)
{
    Widget()->setGeometry(bounds);
}

void TControl::SetEnabled(bool enabled)
{
    Widget()->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    Widget()->setVisible(visible);
    // Unlike isVisible, isHidden leaves the parents out: a control shown in a form that is not yet
    // on screen counts as visible.
    StoreVisible(!Widget()->isHidden());
}

void TControl::StoreVisible(bool visible)
{
    {
        // Under the lock, the change cannot fall between a waiter's check and its sleep, where the
        // wake-up would be lost.
        const std::lock_guard lock(m_visibleMutex);
        Visible.Store(visible);
    }
    m_visibleChanged.notify_all();
}
