#include "MainUnit.h"
#include "WaitThread.h"
#include "WaitUnit.h"

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(TComponent *Owner) : TForm(Owner) {}

void TMainForm::Publish(TPublished<TMainForm> &Published)
{
    Published.Component("Button1", &TMainForm::Button1);
    Published.Handler("Button1Click", &TMainForm::Button1Click);
}

// Start: the dialog and the disabled main window are in place, and the bar
// reset, before the worker exists; the worker runs only once it is set to
// free itself.
void TMainForm::Button1Click(TObject *)
{
    WaitForm->Show();
    MainForm->Enabled = false;

    WaitForm->ProgressBar1->Min = 0;
    WaitForm->ProgressBar1->Max = 20;
    WaitForm->ProgressBar1->Position = 0;
    WaitForm->ProgressBar1->Step = 1;

    try {
        Thread = new TWaitThread(true);
        Thread->FreeOnTerminate = true;
        Thread->Resume();
    } catch (...) {
        // Without a worker nothing would bring the main window back. A
        // worker that could not start has freed itself, as after a run.
        Thread = nullptr;
        WaitForm->Close();
        MainForm->Enabled = true;
        throw;
    }
}
