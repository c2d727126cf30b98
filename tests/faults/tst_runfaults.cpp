// Faults injected into a run through the layer's test seams: a per-step
// update or the completion that throws, a worker that cannot be created, and
// Synchronize once the application has begun to end. Each must end as the
// program promises: the error box with the message (none while ending), the
// program back to Idle, no worker left, nothing hung.

#include "MainUnit.h"
#include "WaitUnit.h"

#include "errorboxwatcher.h"
#include "programfixture.h"
#include "testmain.h"

#include "formkit/synchronizer.h"
#include "formkit/testing.h"
#include "formkit/thread.h"

#include <QTest>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString InjectedFailure = QStringLiteral("An injected failure in a synchronized call.");
const QString EndingFailure = QStringLiteral("The application is ending.");

// A worker that makes one synchronized call and keeps what became of it.
class TProbeThread : public TThread
{
public:
    TProbeThread() : TThread(true) {}

    std::atomic<bool> MethodRan{false};
    QString Failure; // read once the thread has ended

protected:
    void Execute() override
    {
        try {
            Synchronize([this] { MethodRan = true; });
        } catch (const Exception &error) {
            Failure = error.Message;
        }
    }
};

// Opens the synchronizer again after a test closed it, as a new application
// would; the receiver goes with the QApplication.
void reopenSynchronizer()
{
    TSynchronizer::Instance().Open(new QObject(QCoreApplication::instance()));
}

} // namespace

class tst_RunFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aFailingStepOrCompletionEndsTheRunInTheErrorBox_data();
    void aFailingStepOrCompletionEndsTheRunInTheErrorBox();
    void aWorkerThatCannotBeCreatedLeavesTheProgramUsable();
    void synchronizeFailsAtOnceOnceTheApplicationIsEnding_data();
    void synchronizeFailsAtOnceOnceTheApplicationIsEnding();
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

void tst_RunFaults::aFailingStepOrCompletionEndsTheRunInTheErrorBox_data()
{
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<bool>("cancelled");

    // Calls 1 to 20 are the updates of steps 1 to 20; call 21 is the
    // completion. Cancelled at once, a run takes milliseconds; two paced
    // rows fail while the dialog is still on screen.
    for (int call = 1; call <= 21; ++call)
        QTest::addRow("call %d, cancelled", call) << call << true;
    QTest::newRow("call 1, paced") << 1 << false;
    QTest::newRow("call 3, paced") << 3 << false; // after 2 * 500 ms
}

void tst_RunFaults::aFailingStepOrCompletionEndsTheRunInTheErrorBox()
{
    QFETCH(int, failingCall);
    QFETCH(bool, cancelled);
    ErrorBoxWatcher errorBoxes;
    const FormKitTesting::ScopedSynchronizedCallFailure failure(failingCall);

    ProgramFixture::ClickStart();
    if (cancelled)
        ProgramFixture::ClickCancel();

    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes.Boxes().size(), 1, 5000);
    QCOMPARE(errorBoxes.Texts().first(), InjectedFailure);
    QCOMPARE(errorBoxes.Boxes().first().Icon, QMessageBox::Critical);
    QVERIFY(ProgramFixture::WaitForIdle(2s));

    // No step ran after the one that failed; a failed completion is done again.
    const int stepsShown = std::min(failingCall - 1, 20);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), stepsShown);
    QCOMPARE(WaitForm->Label1->Caption.Value(),
             stepsShown == 0 ? QStringLiteral("Label1") : QStringLiteral("(%1%)").arg(stepsShown * 5));

    // One failure, one box.
    QTest::qWait(50);
    QCOMPARE(errorBoxes.Boxes().size(), 1);
}

void tst_RunFaults::aWorkerThatCannotBeCreatedLeavesTheProgramUsable()
{
    ErrorBoxWatcher errorBoxes;
    {
        const FormKitTesting::ScopedThreadCreationFailure noThreads;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            ProgramFixture::ClickStart();
            QTRY_COMPARE(errorBoxes.Boxes().size(), attempt);
            QVERIFY(errorBoxes.Texts().last().startsWith(u"A thread cannot be created"));
            QVERIFY(ProgramFixture::IsIdle());
        }
    }

    ProgramFixture::ClickStart();
    ProgramFixture::ClickCancel();
    QVERIFY(ProgramFixture::WaitForIdle(2s));
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(100%)"));
    QCOMPARE(errorBoxes.Boxes().size(), 3);
}

void tst_RunFaults::synchronizeFailsAtOnceOnceTheApplicationIsEnding_data()
{
    QTest::addColumn<bool>("callWaitsFirst");

    QTest::newRow("call made after the end began") << false;
    // The GUI thread runs no events here, so the call can only wait until
    // the synchronizer closes.
    QTest::newRow("call waiting when the end begins") << true;
}

void tst_RunFaults::synchronizeFailsAtOnceOnceTheApplicationIsEnding()
{
    QFETCH(bool, callWaitsFirst);
    ErrorBoxWatcher errorBoxes;
    TProbeThread probe;

    if (callWaitsFirst) {
        std::atomic<bool> queued{false};
        const FormKitTesting::ScopedCallQueuedHook callQueued([&] {
            queued.store(true);
            queued.notify_all();
        });
        probe.Resume();
        queued.wait(false);
        TSynchronizer::Instance().Close();
    } else {
        TSynchronizer::Instance().Close();
        probe.Resume();
    }
    const bool ended = TThread::WaitForAll(1s);
    reopenSynchronizer();

    QVERIFY2(ended, "a worker stayed blocked in Synchronize");
    QCOMPARE(probe.Failure, EndingFailure);
    QVERIFY(!probe.MethodRan);
    QTest::qWait(50);
    QVERIFY(errorBoxes.Boxes().isEmpty());
}

void tst_RunFaults::aRunCaughtByTheEndFinishesWithoutAnErrorBox()
{
    ErrorBoxWatcher errorBoxes;
    ProgramFixture::ClickStart();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));

    // What the application's teardown does first. The worker's next step and
    // its completion are refused; it ends quietly and frees itself.
    TSynchronizer::Instance().Close();
    WaitForm->Visible = false;
    const bool ended = TThread::WaitForAll(1s);
    reopenSynchronizer();

    QVERIFY2(ended, "the worker did not end once the application began to end");
    QTest::qWait(50);
    QVERIFY(errorBoxes.Boxes().isEmpty());
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 1);
    // Nobody restored the main window: the application was ending.
    QVERIFY(!MainForm->Enabled);
    MainForm->Enabled = true;
}

WAITFORM_TEST_MAIN(tst_RunFaults)
#include "tst_runfaults.moc"
