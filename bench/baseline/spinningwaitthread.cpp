/*
 * Drives the progress form from a worker thread that busy-waits between steps. StartRun readies
 * both forms and releases a suspended thread; Execute then makes the steps, sending form changes
 * through Synchronize, and re-enables the main form whether the steps finish or throw.
 */
#include "spinningwaitthread.h"

#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/clock.h"

TSpinningWaitThread::TSpinningWaitThread(bool CreateSuspended) : TThread(CreateSuspended) {}

void TSpinningWaitThread::StartRun()
{
    WaitForm->Show();
    MainForm->Enabled = false;

    WaitForm->ProgressBar1->Min = 0;
    WaitForm->ProgressBar1->Max = 20;
    WaitForm->ProgressBar1->Position = 0;
    WaitForm->ProgressBar1->Step = 1;

    TSpinningWaitThread *thread = nullptr;
    try {
        thread = new TSpinningWaitThread(true); // frees itself when its run is over
    } catch (...) {
        WaitForm->Close();
        MainForm->Enabled = true;
        throw;
    }
    // Set while the thread is still suspended, since after Resume it may end at any moment.
    thread->FreeOnTerminate = true;
    thread->Resume();
}

void TSpinningWaitThread::Execute()
{
    try {
        RunSteps();
    } catch (...) {
        Synchronize(&TSpinningWaitThread::RestoreMainForm);
        throw;
    }
    Synchronize(&TSpinningWaitThread::RestoreMainForm);
}

void TSpinningWaitThread::RunSteps()
{
    for (Count = 0; Count < WaitForm->ProgressBar1->Max; ++Count) {
        if (Terminated)
            break;
        Synchronize(&TSpinningWaitThread::UpdateProgress);
        PauseAfterStep();
    }
}

// The literal poll: no pause between its passes, on purpose.
void TSpinningWaitThread::PauseAfterStep()
{
    const std::uint32_t start = timeGetTime();
    for (;;) {
        if (timeGetTime() - start >= StepInterval)
            break;
        // A hidden form ends just this pause, not the run: RunSteps goes on and makes the
        // remaining updates back to back.
        if (!WaitForm->Visible)
            break;
    }
}

void TSpinningWaitThread::UpdateProgress()
{
    // Count is zero-based, so with Max 20 the first step gives 1 * 100 / 20 = 5 and the last 100.
    const int percent = static_cast<int>((static_cast<qint64>(Count) + 1) * 100 / WaitForm->ProgressBar1->Max);
    WaitForm->Label1->Caption = QStringLiteral("(%1%)").arg(percent);
    WaitForm->ProgressBar1->StepIt();
    WaitForm->ProgressBar1->Update();
}

void TSpinningWaitThread::RestoreMainForm()
{
    MainForm->Show();
    WaitForm->Close();
    MainForm->Enabled = true;
}
