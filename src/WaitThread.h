#ifndef WAITTHREAD_H
#define WAITTHREAD_H

#include "formkit/threads/thread.h"

#include <cstdint>

// The worker of one run: it advances the progress dialog one step every
// 500 ms, pausing no longer once the dialog is hidden, and then gives the
// main window back. The steps carry no work of their own.
class TWaitThread : public TThread
{
public:
    explicit TWaitThread(bool CreateSuspended);

    // The pause after each step.
    static constexpr std::uint32_t StepInterval = 500;

protected:
    void Execute() override;

private:
    void RunSteps();
    void PauseAfterStep();
    void UpdateProgress();
    void RestoreMainForm();

    // The step being run, from 0. Written only by this thread, and read by
    // UpdateProgress only while this thread waits for it.
    int Count = 0;
};

#endif
