#include "WaitThread.h"
#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/core/translation.h"
#include "formkit/threads/clock.h"

#include <chrono>

TWaitThread::TWaitThread(bool CreateSuspended) : TThread(CreateSuspended) {}

void TWaitThread::Execute()
{
    // However the run ends, the main window comes back: a run that fails
    // midway, even in its completion, returns to idle, and the failure
    // still reaches the error box.
    try {
        RunSteps();
        Synchronize(&TWaitThread::RestoreMainForm);
    } catch (...) {
        Synchronize(&TWaitThread::RestoreMainForm);
        throw;
    }
}

void TWaitThread::RunSteps()
{
    for (Count = 0; Count < WaitForm->ProgressBar1->Max; ++Count) {
        if (Terminated)
            break;
        Synchronize(&TWaitThread::UpdateProgress);
        PauseAfterStep();
    }
}

// Sleeps until StepInterval has passed on the millisecond counter, the
// dialog is hidden, or the worker is told to stop, whichever comes first.
void TWaitThread::PauseAfterStep()
{
    const std::uint32_t start = timeGetTime();
    for (std::uint32_t elapsed = 0; elapsed < StepInterval && WaitForm->Visible && !Terminated;
         elapsed = timeGetTime() - start) // unsigned: right across the counter's wrap
        WaitForm->WaitWhileVisible(std::chrono::milliseconds(StepInterval - elapsed), StopToken());
}

void TWaitThread::UpdateProgress()
{
    // Widened, so that a long range cannot overflow the product.
    const int percent = static_cast<int>((static_cast<std::int64_t>(Count) + 1) * 100 / WaitForm->ProgressBar1->Max);
    // "(45%)", unless the user's language words it otherwise.
    WaitForm->Label1->Caption = TranslateText("TWaitThread", "(%1%)").arg(percent);
    WaitForm->ProgressBar1->StepIt();
    WaitForm->ProgressBar1->Update();
}

void TWaitThread::RestoreMainForm()
{
    MainForm->Show();
    WaitForm->Close();
    MainForm->Enabled = true;
}
