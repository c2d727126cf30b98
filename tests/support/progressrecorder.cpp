/*
 * Collects steps from the bar's valueChanged signal and the enabling time from an event filter on
 * the main window, both stamped by one clock so that they compare.
 */
#include "progressrecorder.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>

ProgressRecorder::ProgressRecorder(QWidget *bar, QWidget *label, QWidget *mainWindow)
    : m_label(label),
      m_mainWindow(mainWindow)
{
    m_mainWindow->installEventFilter(this);
    m_clock.start();
    auto *progressBar = qobject_cast<QProgressBar *>(bar);
    Q_ASSERT(progressBar);
    // The signal comes only when the value differs, so setting 40 twice running adds one step.
    QObject::connect(progressBar, &QProgressBar::valueChanged, this, [this](int value) {
        const QString text = static_cast<QLabel *>(m_label)->text();
        m_steps.append({m_clock.elapsed(), text, value});
    });
}

QStringList ProgressRecorder::Labels() const
{
    QStringList labels;
    for (const Step &step : m_steps)
        labels.append(step.Label);
    return labels;
}

QList<int> ProgressRecorder::Positions() const
{
    QList<int> positions;
    for (const Step &step : m_steps)
        positions.append(step.Position);
    return positions;
}

bool ProgressRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // Disabling sends EnabledChange too, hence the isEnabled check; a later enabling overwrites
    // the time.
    if (watched == m_mainWindow && event->type() == QEvent::EnabledChange && m_mainWindow->isEnabled())
        m_enabledAtMs = m_clock.elapsed();
    return QObject::eventFilter(watched, event);
}
