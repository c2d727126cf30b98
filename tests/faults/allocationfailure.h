#ifndef ALLOCATIONFAILURE_H
#define ALLOCATIONFAILURE_H

#include "nothreadsleft.h"

#include <QObject>
#include <QString>

#include <optional>

// Built into a variant of the program, it makes one allocation fail, as it
// fails where memory runs out: std::bad_alloc thrown from inside Qt's own
// code. Where, the environment's WAITFORM_FAILING_ALLOCATION says:
//   "error box"   while the error box is built, after a Start that found no
//                 thread to run on;
//   "handler"     inside Start, as it shows the dialog;
//   "event loop"  in Qt's event loop, outside any handler of the program's.
// Start is clicked as soon as the main window is shown.
class AllocationFailure : public QObject
{
    Q_OBJECT

public:
    explicit AllocationFailure(const QString &where);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MainWindowShown(QWidget *window);

    QString m_where;
    bool m_started = false;
    // Where the error box is to fail: Start finds no thread, which shows it.
    std::optional<TNoThreadsLeft> m_noThreads;
};

#endif
