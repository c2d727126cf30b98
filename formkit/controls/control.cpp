#include "formkit/controls/control.h"
#include "formkit/threads/clock.h"

TControl::TControl(TComponent *AOwner, QWidget *widget)
    : TComponent(AOwner),
      Left([this] { return BoundsRect().left(); }, [this](int left) { ChangeBounds(&QRect::moveLeft, left); }),
      Top([this] { return BoundsRect().top(); }, [this](int top) { ChangeBounds(&QRect::moveTop, top); }),
      Width([this] { return BoundsRect().width(); }, [this](int width) { ChangeBounds(&QRect::setWidth, width); }),
      Height([this] { return BoundsRect().height(); }, [this](int height) { ChangeBounds(&QRect::setHeight, height); }),
      Enabled([this] { return !m_widget->testAttribute(Qt::WA_ForceDisabled); },
              [this](bool enabled) { SetEnabled(enabled); }),
      Visible(false, [this](bool visible) { SetVisible(visible); }),
      m_widget(widget)
{
}

TControl::~TControl()
{
    // Owned controls sit inside this control's widget: they go first, while
    // the widget they were placed in still exists.
    DestroyComponents();
    delete m_widget.data();
}

void TControl::ReplaceWidget(QWidget *widget)
{
    delete m_widget.data();
    m_widget = widget;
}

void TControl::WaitWhileVisible(std::chrono::milliseconds timeout, std::stop_token stop) const
{
    std::unique_lock lock(m_visibleMutex);
    TClock::Current().Sleep(m_visibleChanged, lock, std::move(stop), timeout, [this] { return !Visible; });
}

void TControl::EndLoading()
{
    m_loading = false;
    Loaded();
}

void TControl::PlaceIn(TWinControl *parent, QWidget *parentWidget)
{
    m_parent = parent;
    m_widget->setParent(parentWidget);
    StoreVisible(!m_widget->isHidden());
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
                                      control.m_widget->setAccessibleName(reader.Text(property));
                                  });
    return table;
}

// One side of the bounds changes; the others stay as they are.
void TControl::ChangeBounds(void (QRect::*change)(int), int value)
{
    QRect bounds = BoundsRect();
    (bounds.*change)(value);
    SetBoundsRect(bounds);
}

QRect TControl::BoundsRect() const
{
    return m_widget->geometry();
}

void TControl::SetBoundsRect(QRect bounds)
{
    m_widget->setGeometry(bounds);
}

void TControl::SetEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    m_widget->setVisible(visible);
    StoreVisible(!m_widget->isHidden());
}

void TControl::StoreVisible(bool visible)
{
    {
        const std::lock_guard lock(m_visibleMutex);
        Visible.Store(visible);
    }
    m_visibleChanged.notify_all();
}
