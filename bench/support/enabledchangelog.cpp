/*
 * Filters a widget's events to record its new enabled state and the time of each change, which
 * First then searches oldest first.
 */
#include "enabledchangelog.h"
#include "guiwait.h"

#include <QEvent>
#include <QWidget>

EnabledChangeLog::EnabledChangeLog(QWidget *widget) : m_widget(widget)
{
    widget->installEventFilter(this);
}

std::optional<BenchClock::time_point> EnabledChangeLog::First(bool enabled, BenchClock::time_point after) const
{
    for (const Change &change : m_changes) {
        if (change.Enabled == enabled && change.At > after)
            return change.At;
    }
    return std::nullopt;
}

bool EnabledChangeLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::EnabledChange) {
        m_changes.push_back({m_widget->isEnabled(), BenchClock::now()});
        // Comes after the push, so that a condition checked at once already finds the change.
        GuiWait::Poke();
    }
    return false;
}
