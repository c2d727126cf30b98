#ifndef FORMKIT_CONTROL_H
#define FORMKIT_CONTROL_H

#include "formkit/core/component.h"
#include "formkit/resources/propertytable.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

class TWinControl;

// A component with a window on screen: a Qt widget that the control owns.
class TControl : public TComponent
{
public:
    ~TControl() override;

    TProperty<int> Left;
    TProperty<int> Top;
    TProperty<int> Width;
    TProperty<int> Height;
    TProperty<bool> Enabled;

    // A worker may watch a form while the GUI thread shows and hides it.
    TSharedProperty<bool, TControl> Visible;

    // Returns once the control is hidden, a stop is requested through
    // "stop", or the timeout has passed on the layer's clock, whichever
    // comes first; sleeps meanwhile. Any thread.
    void WaitWhileVisible(std::chrono::milliseconds timeout, std::stop_token stop = {}) const;

    // The control that holds this one, set by its InsertControl.
    TWinControl *Parent() const { return m_parent; }

    // The Qt widget behind the control, for Qt's own tools (tests, styles,
    // accessibility); the control keeps owning it. A control made with a
    // maker of its widget makes it here, at the first need.
    QWidget *Widget() const;

    // The properties a form resource may give a control.
    static const TPropertyTable<TControl> &Properties();

    // The loader's two calls on a control it builds from a resource: before
    // the first of its properties, and once the whole form's resource has
    // been applied, which runs Loaded.
    void BeginLoading() { m_loading = true; }
    void EndLoading();

    // From BeginLoading to EndLoading: the form's font is not on the
    // control yet, so sizing to its text can wait.
    bool IsLoading() const { return m_loading; }

protected:
    TControl(TComponent *AOwner, QWidget *widget);
    // For a control that learns the class of its widget only after it is
    // made (a form, which is a dialog or not): "makeWidget" makes the widget
    // once, at the first call of Widget.
    TControl(TComponent *AOwner, std::function<QWidget *()> makeWidget);

    // Called by EndLoading, with the whole resource applied.
    virtual void Loaded() {}

    virtual QRect BoundsRect() const;
    virtual void SetBoundsRect(QRect bounds);
    virtual void SetEnabled(bool enabled);
    virtual void SetVisible(bool visible);

    // Records the widget's visibility for readers on other threads and wakes
    // those waiting on it.
    void StoreVisible(bool visible);

private:
    friend class TWinControl;

    // Puts the control's widget inside the parent's.
    void PlaceIn(TWinControl *parent, QWidget *parentWidget);

    void ChangeBounds(void (QRect::*change)(int), int value);

    mutable QPointer<QWidget> m_widget;
    // Until the widget is made; empty from then on.
    mutable std::function<QWidget *()> m_makeWidget;
    TWinControl *m_parent = nullptr;
    bool m_loading = false;

    mutable std::mutex m_visibleMutex;
    mutable std::condition_variable_any m_visibleChanged;
};

#endif
