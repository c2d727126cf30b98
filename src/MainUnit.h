#ifndef MAINUNIT_H
#define MAINUNIT_H

#include "formkit/controls/button.h"
#include "formkit/forms/form.h"
#include "formkit/forms/published.h"

class TWaitThread;

// The main window: one Start button that launches a paced run.
class TMainForm : public TForm
{
public:
    TButton *Button1 = nullptr;
    void Button1Click(TObject *Sender);

    explicit TMainForm(TComponent *Owner);

    static void Publish(TPublished<TMainForm> &Published);

private:
    // The worker of the most recent Start. It frees itself when its run is
    // over, so this never owns it and nothing reads it once it runs.
    TWaitThread *Thread = nullptr;
};

extern TMainForm *MainForm;

#endif
