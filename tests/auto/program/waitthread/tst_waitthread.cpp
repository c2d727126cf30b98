// The worker of a run: its step arithmetic, its pacing on the wrapping
// millisecond counter, a stop request, and failures midway. The pacing is
// seen on a clock that moves only when the test moves it.

#include "MainUnit.h"
#include "WaitThread.h"
#include "WaitUnit.h"

#include "errorboxwatcher.h"
#include "failingsynchronizedcall.h"
#include "manualclock.h"
#include "programfixture.h"
#include "progressrecorder.h"
#include "testmain.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Sets the dialog up as Start does, for a range of the test's choosing.
// "visible" false runs it as if cancelled from the start, so that no step
// pauses.
void prepareRun(int max, bool visible)
{
    if (visible)
        WaitForm->Show();
    MainForm->Enabled = false;
    WaitForm->ProgressBar1->Min = 0;
    WaitForm->ProgressBar1->Max = max;
    WaitForm->ProgressBar1->Position = 0;
    WaitForm->ProgressBar1->Step = 1;
}

TWaitThread *startWorker()
{
    auto *worker = new TWaitThread(true); // frees itself
    worker->FreeOnTerminate = true;
    worker->Resume();
    return worker;
}

} // namespace

class tst_WaitThread : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachStepShowsItsShareOfTheRange_data();
    void eachStepShowsItsShareOfTheRange();
    void aPauseAcrossTheCounterWrapStillLastsHalfASecond();
    void terminateStopsBeforeTheNextStep();
    void aPauseEndsAtOnceWhenTheRunIsStoppedOrCancelled_data();
    void aPauseEndsAtOnceWhenTheRunIsStoppedOrCancelled();
    void aFailingStepReturnsToIdleAndShowsTheError_data();
    void aFailingStepReturnsToIdleAndShowsTheError();
};

void tst_WaitThread::init()
{
    ProgramFixture::CreateForms();
}

void tst_WaitThread::cleanup()
{
    ProgramFixture::DestroyForms();
}

void tst_WaitThread::eachStepShowsItsShareOfTheRange_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("position");

    QStringList twenty;
    for (int step = 1; step <= 20; ++step)
        twenty.append(QStringLiteral("(%1%)").arg(step * 5));
    QTest::newRow("20, as Start sets it") << 20 << twenty << 20;
    QTest::newRow("3: truncated toward zero") << 3 << QStringList{"(33%)", "(66%)", "(100%)"} << 3;
    QTest::newRow("7") << 7 << QStringList{"(14%)", "(28%)", "(42%)", "(57%)", "(71%)", "(85%)", "(100%)"} << 7;
    QTest::newRow("1: one step, all of it") << 1 << QStringList{"(100%)"} << 1;
    QTest::newRow("0: no step at all") << 0 << QStringList{} << 0;
    // The range is -1..-1, so the bar stands at -1.
    QTest::newRow("-1: no step at all") << -1 << QStringList{} << -1;
}

void tst_WaitThread::eachStepShowsItsShareOfTheRange()
{
    QFETCH(int, max);
    QFETCH(QStringList, labels);
    QFETCH(int, position);
    prepareRun(max, false);
    const auto recorder = ProgramFixture::RecordProgress();

    startWorker();

    QVERIFY(ProgramFixture::WaitForIdle());
    QCOMPARE(recorder->Labels(), labels);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), position);
    if (labels.isEmpty())
        QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("Label1"));
}

void tst_WaitThread::aPauseAcrossTheCounterWrapStillLastsHalfASecond()
{
    // The counter 200 ms before its wrap: the first pause begins near the
    // top of the range and ends past zero.
    const std::uint32_t beforeWrap = std::numeric_limits<std::uint32_t>::max() - 199;
    TManualClock clock(beforeWrap);
    prepareRun(20, true);
    const auto recorder = ProgramFixture::RecordProgress();

    TWaitThread *worker = startWorker();
    QTRY_COMPARE(clock.Requests().size(), 1);
    QCOMPARE(clock.Requests().at(0).At, beforeWrap);
    QCOMPARE(clock.Requests().at(0).Interval.count(), 500);
    clock.Advance(500ms);

    // The pause ended at 300 past the wrap, and the next began there.
    QTRY_COMPARE(clock.Requests().size(), 2);
    QCOMPARE(recorder->Steps().size(), 2);
    QCOMPARE(clock.Requests().at(1).At, 300U);
    QCOMPARE(clock.Requests().at(1).Interval.count(), 500);
    worker->Terminate(); // safe: it cannot end before its completion has run here
    QVERIFY(ProgramFixture::WaitForIdle());
}

void tst_WaitThread::terminateStopsBeforeTheNextStep()
{
    prepareRun(20, true);
    const auto recorder = ProgramFixture::RecordProgress();
    TWaitThread *worker = startWorker();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(15%)"));

    // The worker is pausing after its third step; it cannot end before its
    // completion has run here, so it is still there to be told.
    worker->Terminate();

    QVERIFY(ProgramFixture::WaitForIdle());
    QCOMPARE(recorder->Labels(), (QStringList{"(5%)", "(10%)", "(15%)"}));
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 3);
    QVERIFY(!WaitForm->Visible);
    QVERIFY(MainForm->Enabled);
}

void tst_WaitThread::aPauseEndsAtOnceWhenTheRunIsStoppedOrCancelled_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("steps");

    QTest::newRow("Terminate: no further step") << false << 1;
    QTest::newRow("Cancel: the remaining steps back to back") << true << 20;
}

void tst_WaitThread::aPauseEndsAtOnceWhenTheRunIsStoppedOrCancelled()
{
    QFETCH(bool, cancel);
    QFETCH(int, steps);
    // The counter stands still, so the first pause could only time out
    // never: the run ends only if what stops it also wakes it.
    const TManualClock stopped;
    prepareRun(20, true);
    const auto recorder = ProgramFixture::RecordProgress();
    TWaitThread *worker = startWorker();
    // Asleep in the pause after its first step: what comes now has to wake it.
    QTRY_COMPARE(stopped.Sleeping(), 1);
    QCOMPARE(recorder->Steps().size(), 1);

    if (cancel)
        WaitForm->Close();
    else
        worker->Terminate(); // safe: it cannot end before its completion has run here

    QVERIFY2(ProgramFixture::WaitForIdle(std::chrono::seconds(5)), "the pause did not end");
    QCOMPARE(recorder->Steps().size(), steps);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), steps);
    QCOMPARE(stopped.Requests().size(), 1);
    QVERIFY(!WaitForm->Visible);
    QVERIFY(MainForm->Enabled);
}

void tst_WaitThread::aFailingStepReturnsToIdleAndShowsTheError_data()
{
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<bool>("paced");

    // Calls 1 to 20 are the updates of steps 1 to 20; call 21 is the
    // completion. Hidden from the start, as after an early Cancel, a run
    // takes milliseconds; two paced rows fail while the dialog is still on
    // screen.
    for (int call = 1; call <= 21; ++call)
        QTest::addRow("call %d, hidden", call) << call << false;
    QTest::newRow("call 1, paced") << 1 << true;
    QTest::newRow("call 3, paced") << 3 << true; // after 2 * 500 ms
}

void tst_WaitThread::aFailingStepReturnsToIdleAndShowsTheError()
{
    QFETCH(int, failingCall);
    QFETCH(bool, paced);
    ErrorBoxWatcher errorBoxes;
    prepareRun(20, paced);
    const auto recorder = ProgramFixture::RecordProgress();
    const TFailingSynchronizedCall failure(failingCall);

    startWorker();

    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes.Boxes().size(), 1, 5000);
    QCOMPARE(errorBoxes.Texts(), QStringList{TFailingSynchronizedCall::Message});
    QCOMPARE(errorBoxes.Boxes().first().Icon, QMessageBox::Critical);
    // The run had given the main window back before the box came.
    QCOMPARE(errorBoxes.Boxes().first().Over, MainForm->Widget());
    QVERIFY(ProgramFixture::WaitForIdle(std::chrono::seconds(2)));

    // No step ran after the one that failed; a failed completion is done again.
    const int stepsShown = std::min(failingCall - 1, 20);
    QCOMPARE(recorder->Steps().size(), stepsShown);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), stepsShown);
    QCOMPARE(WaitForm->Label1->Caption.Value(),
             stepsShown == 0 ? QStringLiteral("Label1") : QStringLiteral("(%1%)").arg(stepsShown * 5));

    // One failure, one box.
    QTest::qWait(50);
    QCOMPARE(errorBoxes.Boxes().size(), 1);
}

WAITFORM_TEST_MAIN(tst_WaitThread)
#include "tst_waitthread.moc"
