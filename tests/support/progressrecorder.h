#ifndef PROGRESSRECORDER_H
#define PROGRESSRECORDER_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>


// Keeps every step that the dialog shows: when it came, what the percentage
// label read and where the bar stood. A step is seen when the bar moves,
// which the per-step update does after rewriting the label.
class ProgressRecorder : public QObject
{
public:
    struct Step
    {
        qint64 AtMs = 0; // since the recorder was made
        QString Label;
        int Position = 0;
    };

    // Watches the bar and the label of a dialog given by their Qt widgets.
    ProgressRecorder(QWidget *bar, QWidget *label);

    const QList<Step> &Steps() const { return m_steps; }
    QStringList Labels() const;
    qint64 ElapsedMs() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
    QWidget *m_label;
    QList<Step> m_steps;
};

#endif
