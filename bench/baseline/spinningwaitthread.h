#ifndef SPINNINGWAITTHREAD_H
#define SPINNINGWAITTHREAD_H

#include "formkit/thread.h"

#include <cstdint>

// The program's worker with its pacing wait written as a bare poll: between
// steps it reads the millisecond counter and the dialog's visibility over
// and over, never pausing, for the whole half second. Built only for the
// benchmarks, as the baseline that the worker's sleeping wait is measured
// against; everything else is the worker's own code.
class TSpinningWaitThread : public TThread
{
public:
    explicit TSpinningWaitThread(bool CreateSuspended);

    static constexpr std::uint32_t StepInterval = 500;

    // The main form's Start command, with this worker in place of the
    // program's.
    static void StartRun();

protected:
    void Execute() override;

private:
    void RunSteps();
    void PauseAfterStep();
    void UpdateProgress();
    void RestoreMainForm();

    int Count = 0;
};

#endif
