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
    Q_OBJECT

public:
    struct Step
    {
        qint64 AtMs = 0; // since the recorder was made
        QString Label;
        int Position = 0;
    };

    // Watches the bar and the label of the dialog, and the main window for
    // the moment it takes input again, given by their Qt widgets.
    ProgressRecorder(QWidget *bar, QWidget *label, QWidget *mainWindow);

    const QList<Step> &Steps() const { return m_steps; }
    QStringList Labels() const;
    QList<int> Positions() const;
    qint64 ElapsedMs() const { return m_clock.elapsed(); }
    // When the main window was last enabled, or -1.
    qint64 EnabledAtMs() const { return m_enabledAtMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_clock;
    QWidget *m_label;
    QWidget *m_mainWindow;
    QList<Step> m_steps;
    qint64 m_enabledAtMs = -1;
};

#endif
