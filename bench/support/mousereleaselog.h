#ifndef MOUSERELEASELOG_H
#define MOUSERELEASELOG_H

#include "benchclock.h"

#include <QObject>

#include <optional>
#include <vector>

class QWidget;

// Keeps every moment a mouse button was released over a widget, stamped
// when Qt hands the widget the event: where a click's way through the X
// server ends and the program's own work begins.
class MouseReleaseLog : public QObject
{
    Q_OBJECT

public:
    explicit MouseReleaseLog(QWidget *widget);

    std::optional<BenchClock::time_point> First(BenchClock::time_point after) const;
    void Clear() { m_releases.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    std::vector<BenchClock::time_point> m_releases;
};

#endif
