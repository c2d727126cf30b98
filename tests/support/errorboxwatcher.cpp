/*
 * A 10 ms timer polls the top-level widgets for visible message boxes, which works while a box
 * runs its own modal loop because that loop still delivers timer events.
 */
#include "errorboxwatcher.h"

#include <QAbstractButton>
#include <QApplication>

ErrorBoxWatcher::ErrorBoxWatcher(Seen seen) : m_seen(std::move(seen))
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
    m_timer.start();
}

QStringList ErrorBoxWatcher::Texts() const
{
    QStringList texts;
    for (const Box &box : m_boxes)
        texts.append(box.Text);
    return texts;
}

void ErrorBoxWatcher::Answer()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->isVisible())
            continue;
        m_boxes.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
        if (m_seen)
            m_seen(m_boxes.last());
        // A box without an OK button is rejected instead, so that it closes too.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }
}
