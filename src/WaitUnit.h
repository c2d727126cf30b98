#ifndef WAITUNIT_H
#define WAITUNIT_H

#include "formkit/controls/button.h"
#include "formkit/controls/label.h"
#include "formkit/controls/progressbar.h"
#include "formkit/forms/form.h"
#include "formkit/forms/published.h"

// The progress dialog of a run: "Searching ...", the percentage, the bar and
// Cancel. The worker drives it; Cancel only hides it.
class TWaitForm : public TForm
{
public:
    TButton *Button1 = nullptr;
    TLabel *Label1 = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    TLabel *Label2 = nullptr;
    void Button1Click(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);

    explicit TWaitForm(TComponent *Owner);

    static void Publish(TPublished<TWaitForm> &Published);
};

extern TWaitForm *WaitForm;

#endif
