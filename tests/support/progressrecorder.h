#ifndef PROGRESSRECORDER_H
#define PROGRESSRECORDER_H

#include <QList>
#include <QObject>
#include <QString>

// Keeps every step that the dialog shows: what the percentage label read
// and where the bar stood. A step is seen when the bar moves, which the
// per-step update does after rewriting the label.
class ProgressRecorder : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString Label;
        int Position = 0;
    };

    // Watches the bar and the label of the dialog, given by their Qt widgets.
    ProgressRecorder(QWidget *bar, QWidget *label);

    const QList<Step> &Steps() const { return m_steps; }
    QStringList Labels() const;
    QList<int> Positions() const;

private:
    QWidget *m_label;
    QList<Step> m_steps;
};

#endif
