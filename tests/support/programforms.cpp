/*
 * Creates, shows and destroys the program's two global forms, and tells whether a run is still
 * going on.
 */
#include "programforms.h"

#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/application/application.h"
#include "formkit/threads/thread.h"

namespace ProgramForms {

void Create()
{
    Application->CreateForm(&MainForm);
    Application->CreateForm(&WaitForm);
}

void ShowMainWindow()
{
    MainForm->Show();
}

void Destroy()
{
    delete WaitForm;
    WaitForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

bool IsIdle()
{
    // Dereferences both forms, so call it only between Create and Destroy.
    return TThread::ActiveCount() == 0 && !WaitForm->Visible && MainForm->Enabled;
}

} // namespace ProgramForms
