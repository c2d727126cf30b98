#ifndef ERRORBOXWATCHER_H
#define ERRORBOXWATCHER_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every error box that opens, as a user pressing OK would, and keeps
// what each one said.
class ErrorBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        // The window it opened over; null for a box on its own.
        const QWidget *Over = nullptr;
    };
    using Seen = std::function<void(const Box &box)>;

    // "seen" is told of each box before it is answered.
    explicit ErrorBoxWatcher(Seen seen = {});

    const QList<Box> &Boxes() const { return m_boxes; }
    QStringList Texts() const;

private:
    void Answer();

    Seen m_seen;
    QTimer m_timer;
    QList<Box> m_boxes;
};

#endif
