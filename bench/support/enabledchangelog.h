#ifndef ENABLEDCHANGELOG_H
#define ENABLEDCHANGELOG_H

#include "benchclock.h"

#include <QObject>

#include <optional>
#include <vector>

class QWidget;

// Keeps every moment a widget was enabled or disabled, stamped when Qt tells
// the widget, and pokes the benchmark's wait each time.
class EnabledChangeLog : public QObject
{
    Q_OBJECT

public:
    explicit EnabledChangeLog(QWidget *widget);

    // The first time after a moment that the widget became enabled (or
    // disabled).
    std::optional<BenchClock::time_point> First(bool enabled, BenchClock::time_point after) const;

    void Clear() { m_changes.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Change
    {
        bool Enabled;
        BenchClock::time_point At;
    };

    QWidget *m_widget;
    std::vector<Change> m_changes;
};

#endif
