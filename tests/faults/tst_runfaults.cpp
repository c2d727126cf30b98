// A run caught by the end of the application: the worker's next step and
// its completion are refused, and it must end quietly, with no error box,
// no worker left and nothing hung.

#include "MainUnit.h"
#include "WaitUnit.h"

#include "errorboxwatcher.h"
#include "programfixture.h"
#include "scopedsynchronizerclosure.h"
#include "testmain.h"

#include "formkit/threads/thread.h"

#include <QTest>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

class tst_RunFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aRunCaughtByTheEndFinishesWithoutAnErrorBox();
};

void tst_RunFaults::init()
{
    ProgramFixture::CreateForms();
}

void tst_RunFaults::cleanup()
{
    ProgramFixture::DestroyForms();
}

void tst_RunFaults::aRunCaughtByTheEndFinishesWithoutAnErrorBox()
{
    ErrorBoxWatcher errorBoxes;
    ProgramFixture::ClickStart();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));

    // What the application's teardown does first. The worker's next step and
    // its completion are refused; it ends quietly and frees itself.
    std::optional<ScopedSynchronizerClosure> ending(std::in_place);
    WaitForm->Visible = false;
    QVERIFY2(TThread::WaitForAll(1s), "the worker did not end once the application began to end");
    ending.reset();

    QTest::qWait(50);
    QVERIFY(errorBoxes.Boxes().isEmpty());
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 1);
    // Nobody restored the main window: the application was ending.
    QVERIFY(!MainForm->Enabled);
    MainForm->Enabled = true;
}

WAITFORM_TEST_MAIN(tst_RunFaults)
#include "tst_runfaults.moc"
