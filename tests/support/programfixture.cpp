#include "programfixture.h"

#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/application.h"
#include "formkit/thread.h"

#include <QTest>

void ProgramFixture::CreateForms()
{
    Application->CreateForm(&MainForm);
    Application->CreateForm(&WaitForm);
    MainForm->Show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm->Widget()));
}

void ProgramFixture::DestroyForms()
{
    QVERIFY(WaitForIdle());
    delete WaitForm;
    WaitForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

void ProgramFixture::ClickStart()
{
    QTest::mouseClick(MainForm->Button1->Widget(), Qt::LeftButton);
}

void ProgramFixture::ClickCancel()
{
    QTest::mouseClick(WaitForm->Button1->Widget(), Qt::LeftButton);
}

bool ProgramFixture::IsIdle()
{
    return TThread::ActiveCount() == 0 && !WaitForm->Visible && MainForm->Enabled;
}

bool ProgramFixture::WaitForIdle(std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([] { return IsIdle(); }, static_cast<int>(timeout.count()));
}
