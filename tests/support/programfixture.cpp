/*
 * Drives the program's forms through their Qt widgets; CreateForms must come first, as the button
 * clicks go through the global form pointers.
 */
#include "programfixture.h"

#include "programforms.h"
#include "progressrecorder.h"

#include "MainUnit.h"
#include "WaitUnit.h"

#include <QCloseEvent>
#include <QTest>
#include <QWindow>

void ProgramFixture::CreateForms()
{
    ProgramForms::Create();
    ProgramForms::ShowMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm->Widget()));
}

void ProgramFixture::DestroyForms()
{
    // Must precede Destroy, since the idle check reads both forms; on a timeout QVERIFY returns
    // early and the forms stay.
    QVERIFY(WaitForIdle());
    ProgramForms::Destroy();
}

void ProgramFixture::ClickStart()
{
    QTest::mouseClick(MainForm->Button1->Widget(), Qt::LeftButton);
}

void ProgramFixture::ClickCancel()
{
    QTest::mouseClick(WaitForm->Button1->Widget(), Qt::LeftButton);
}

void ProgramFixture::ClickCloseBox(TForm *form)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(form->Widget()->windowHandle(), &close);
}

std::unique_ptr<ProgressRecorder> ProgramFixture::RecordProgress()
{
    return std::make_unique<ProgressRecorder>(WaitForm->ProgressBar1->Widget(), WaitForm->Label1->Widget());
}

bool ProgramFixture::WaitForIdle(std::chrono::milliseconds timeout)
{
    // qWaitFor keeps processing events between checks, so work queued to this thread can still
    // finish the run.
    return QTest::qWaitFor([] { return ProgramForms::IsIdle(); }, static_cast<int>(timeout.count()));
}
