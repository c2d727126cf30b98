#ifndef ALLOCATIONFAILURE_H
#define ALLOCATIONFAILURE_H

#include "nothreadsleft.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// Built into a variant of the program, it makes one allocation fail, as it
// fails where memory runs out: std::bad_alloc thrown from inside Qt's own
// code. Where, the environment's WAITFORM_FAILING_ALLOCATION says:
//   "error box"   while the error box is built, after a Start that found no
//                 thread to run on;
//   "handler"     inside Start, as it shows the dialog;
//   "event loop"  in Qt's event loop, outside any handler of the program's.
// Or the address space runs out, as under a limit on it (ulimit -v):
//   "address space" in Start, as it shows the dialog, which then finds no
//                 room for its thread's stack, until the error box that says
//                 so is on screen.
// Or "painting thread": the threads of Qt's pool are refused from the start
// (poolthreadrefusal.cpp). Or "arenas": nothing fails, and the memory arenas
// are counted once the main window is shown ("arenas: N" on standard output).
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
    void PrintArenas();
    void FillAddressSpace();
    void FreeAddressSpace();

    QString m_where;
    bool m_started = false;
    // Where the error box is to fail: Start finds no thread, which shows it.
    std::optional<TNoThreadsLeft> m_noThreads;
    // What fills the address space: where and how long each mapping is.
    std::vector<std::pair<void *, std::size_t>> m_filling;
};

#endif
