#ifndef BARERUN_H
#define BARERUN_H

#include "baredialog.h"

#include "support/benchclock.h"

#include <QPushButton>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The program's run built straight on Qt and the standard library, as the
// floor of what a run costs: a main window with a Start button beside the
// program's, the bare dialog, and a plain std::thread as the worker. Start
// shows the dialog and disables the main window; the worker makes each
// step's update by a blocking queued call and then waits on a condition
// variable until 500 ms have passed or the dialog's Cancel button has hidden
// it, with the same timer slack as the layer's threads; after the last step
// one more blocking queued call hides the dialog and enables the main window
// again. Built only for the benchmarks.
class BareRun
{
public:
    struct Pause
    {
        BenchClock::time_point Start; // the update has returned
        BenchClock::time_point Wake;
    };

    static constexpr int Steps = 20;

    BareRun();
    ~BareRun();

    BareRun(const BareRun &) = delete;
    BareRun &operator=(const BareRun &) = delete;

    QWidget *MainWindow() { return &m_main; }
    QWidget *StartButton() { return &m_start; }
    QWidget *CancelButton() { return m_dialog.CancelButton(); }
    QWidget *Dialog() { return m_dialog.Window(); }
    QProgressBar *Bar() { return m_dialog.Bar(); }

    // The worker's own moments of the last run, read once it is over: the
    // pauses, and the updates as the worker timed them (called, returned).
    const std::vector<Pause> &Pauses() const { return m_pauses; }
    const std::vector<Pause> &Updates() const { return m_updates; }

    // The worker has ended; its run's moments can be read.
    bool WorkerDone() const { return m_workerDone.load(); }

private:
    void Start();
    void Cancel();
    void Work();
    void JoinWorker();
    static void ShowNextStep();
    static void Complete();

    QWidget m_main;
    QPushButton m_start;
    BareDialog m_dialog;

    std::mutex m_hiddenMutex;
    std::condition_variable m_hiddenChanged;
    bool m_hidden = true;

    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};
    std::vector<Pause> m_pauses;
    std::vector<Pause> m_updates;
};

#endif
