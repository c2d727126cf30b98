/*
 * Filters a widget's events to stamp each mouse release, and finds the first one strictly later
 * than a given moment.
 */
#include "mousereleaselog.h"

#include <QEvent>
#include <QWidget>

MouseReleaseLog::MouseReleaseLog(QWidget *widget) : m_widget(widget)
{
    widget->installEventFilter(this);
}

std::optional<BenchClock::time_point> MouseReleaseLog::First(BenchClock::time_point after) const
{
    for (const BenchClock::time_point at : m_releases) {
        if (at > after)
            return at;
    }
    return std::nullopt;
}

bool MouseReleaseLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::MouseButtonRelease)
        m_releases.push_back(BenchClock::now());
    // False lets the event go on to the widget, so logging does not swallow the click.
    return false;
}
