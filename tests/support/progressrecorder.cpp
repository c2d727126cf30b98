#include "progressrecorder.h"

#include <QLabel>
#include <QProgressBar>

ProgressRecorder::ProgressRecorder(QWidget *bar, QWidget *label) : m_label(label)
{
    m_clock.start();
    auto *progressBar = qobject_cast<QProgressBar *>(bar);
    Q_ASSERT(progressBar);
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
