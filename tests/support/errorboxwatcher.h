#ifndef ERRORBOXWATCHER_H
#define ERRORBOXWATCHER_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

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
    };

    ErrorBoxWatcher();

    const QList<Box> &Boxes() const { return m_boxes; }
    QStringList Texts() const;

private:
    void Answer();

    QTimer m_timer;
    QList<Box> m_boxes;
};

#endif
