/*
 * Lays out a fixed-size progress window once, then drives it run by run: Reset stores the step
 * count that ShowNextStep divides by, so it belongs before a run's first step and needs a nonzero
 * count.
 */
#include "baredialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

BareDialog::BareDialog()
    : m_window(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint),
      m_percent(new QLabel(QStringLiteral("Label1"), &m_window)),
      m_bar(new QProgressBar(&m_window)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), &m_window))
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    m_window.setFont(font);
    m_window.setWindowTitle(QStringLiteral("WaitForm"));
    m_window.setBackgroundRole(QPalette::Button);
    m_window.setAutoFillBackground(true);
    m_window.setFixedSize(357, 123);

    auto *searching = new QLabel(QStringLiteral("Searching ..."), &m_window);
    searching->move(16, 16);
    searching->adjustSize();
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->move(80, 16);
    m_percent->adjustSize();
    m_bar->setGeometry(16, 40, 324, 25);
    m_bar->setTextVisible(false);
    m_cancel->setGeometry(136, 80, 75, 25);
}

void BareDialog::Reset(int steps)
{
    m_steps = steps;
    m_count = 0;
    // The label is not touched here, so it keeps the previous run's percentage until the first
    // step.
    m_bar->setRange(0, steps);
    m_bar->setValue(0);
}

void BareDialog::ShowNextStep()
{
    ++m_count;
    // Multiplying before the integer division keeps the percentage: step 3 of 20 gives 300 / 20 =
    // 15, while 3 / 20 would already be 0.
    m_percent->setText(QStringLiteral("(%1%)").arg(m_count * 100 / m_steps));
    m_percent->adjustSize();
    m_bar->setValue(m_bar->value() + 1); // which paints the bar at once by itself
}
