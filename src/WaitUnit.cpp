#include "WaitUnit.h"
#include "MainUnit.h"

TWaitForm *WaitForm = nullptr;

TWaitForm::TWaitForm(TComponent *Owner) : TForm(Owner) {}

void TWaitForm::Publish(TPublished<TWaitForm> &Published)
{
    Published.Component("Button1", &TWaitForm::Button1);
    Published.Component("Label1", &TWaitForm::Label1);
    Published.Component("ProgressBar1", &TWaitForm::ProgressBar1);
    Published.Component("Label2", &TWaitForm::Label2);
    Published.Handler("Button1Click", &TWaitForm::Button1Click);
    Published.Handler("FormClose", &TWaitForm::FormClose);
}

// Cancel hides the dialog and nothing more: the worker sees it hidden, runs
// its remaining steps without pausing and then gives the main window back.
void TWaitForm::Button1Click(TObject *)
{
    Close();
}

void TWaitForm::FormClose(TObject *, TCloseAction &)
{
    MainForm->Show();
}
