/*
 * Records the label's text and the bar's value at each change of the bar, for reading back in
 * order.
 */
#include "progressrecorder.h"

#include <QLabel>
#include <QProgressBar>

ProgressRecorder::ProgressRecorder(QWidget *bar, QWidget *label) : m_label(label)
{
    auto *progressBar = qobject_cast<QProgressBar *>(bar);
    Q_ASSERT(progressBar);
    // valueChanged fires only when the value differs, so setting 40 twice in a row records one
    // step.
    QObject::connect(progressBar, &QProgressBar::valueChanged, this, [this](int value) {
        const QString text = static_cast<QLabel *>(m_label)->text();
        m_steps.append({text, value});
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
