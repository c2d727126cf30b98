// The two windows of the program, driven as a user drives them: Start,
// Cancel, the dialog's close box, and the main window while a run is on.
// A run's pacing is seen on a clock that moves only when the test moves it.

#include "MainUnit.h"
#include "WaitUnit.h"

#include "errorboxwatcher.h"
#include "manualclock.h"
#include "nothreadsleft.h"
#include "programfixture.h"
#include "programforms.h"
#include "progressrecorder.h"
#include "testmain.h"

#include "formkit/threads/thread.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A step's pause is half a second of the layer's clock.
constexpr std::chrono::milliseconds StepPause = 500ms;

// The ways a user dismisses the dialog during a run, all of which take the
// dialog's own close route.
enum class Dismissal { CancelButton, CloseBox, EscapeKey };

void dismissDialog(Dismissal how)
{
    switch (how) {
    case Dismissal::CancelButton:
        ProgramFixture::ClickCancel();
        break;
    case Dismissal::CloseBox:
        ProgramFixture::ClickCloseBox(WaitForm);
        break;
    case Dismissal::EscapeKey:
        // On the focused Cancel button, which has no use for the key.
        QTest::keyClick(WaitForm->Button1->Widget(), Qt::Key_Escape);
        break;
    }
}

QStringList expectedLabels(int from, int to)
{
    QStringList labels;
    for (int step = from; step <= to; ++step)
        labels.append(QStringLiteral("(%1%)").arg(step * 5));
    return labels;
}

QList<int> range(int from, int to)
{
    QList<int> values;
    for (int value = from; value <= to; ++value)
        values.append(value);
    return values;
}

// Lets the run's first "pauses" pauses pass on the test's clock, each as
// soon as the worker sleeps in it.
bool passPauses(TManualClock &clock, int pauses)
{
    for (int pause = 1; pause <= pauses; ++pause) {
        if (!QTest::qWaitFor([&] { return clock.Requests().size() == pause; }))
            return false;
        clock.Advance(StepPause);
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Dismissal)

class tst_MainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startShowsTheDialogOverTheDisabledMainWindow();
    void theDialogFirstOpensCentredOverTheMainWindow();
    void aRunStepsEveryHalfSecondThenGivesTheMainWindowBack();
    void cancelHidesTheDialogAndTheRestRunsBackToBack_data();
    void cancelHidesTheDialogAndTheRestRunsBackToBack();
    void theEndOfARunBringsTheMainWindowBackInFront();
    void aSecondRunRestartsTheBarWhereTheDialogWasLeft();
    void theDisabledMainWindowIgnoresClicksKeysAndItsCloseBox();
    void escapeInTheIdleMainWindowDoesNothing();
    void closingTheIdleMainWindowEndsTheProgram();
    void startWithoutAWorkerReturnsToIdleAndSaysWhy();
};

void tst_MainForm::init()
{
    ProgramFixture::CreateForms();
}

void tst_MainForm::cleanup()
{
    ProgramFixture::DestroyForms();
    QCOMPARE(TThread::ActiveCount(), 0);
}

void tst_MainForm::startShowsTheDialogOverTheDisabledMainWindow()
{
    ProgramFixture::ClickStart();

    // Nothing of the worker has reached the dialog yet: its first update
    // needs the GUI thread, which is still here.
    QVERIFY(WaitForm->Visible);
    QVERIFY(!MainForm->Enabled);
    QCOMPARE(WaitForm->ProgressBar1->Min.Value(), 0);
    QCOMPARE(WaitForm->ProgressBar1->Max.Value(), 20);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 0);
    QCOMPARE(WaitForm->ProgressBar1->Step.Value(), 1);
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("Label1"));
    QCOMPARE(WaitForm->Label2->Caption.Value(), QStringLiteral("Searching ..."));

    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 1);

    ProgramFixture::ClickCancel();
}

void tst_MainForm::theDialogFirstOpensCentredOverTheMainWindow()
{
    MainForm->Left = 300;
    MainForm->Top = 200;
    ProgramFixture::ClickStart();
    QVERIFY(QTest::qWaitForWindowExposed(WaitForm->Widget()));

    // The outer rectangles' centres coincide, frames included, but for the
    // half pixel that centring a difference of odd size leaves: twice each
    // centre is compared, to within 1.
    const auto centresApart = [](int mainStart, int mainLength, int start, int length) {
        return std::abs((2 * mainStart + mainLength) - (2 * start + length));
    };
    QTRY_VERIFY(centresApart(MainForm->Left, MainForm->Width, WaitForm->Left, WaitForm->Width) <= 1);
    QTRY_VERIFY(centresApart(MainForm->Top, MainForm->Height, WaitForm->Top, WaitForm->Height) <= 1);
    QCOMPARE(WaitForm->ClientWidth.Value(), 357);
    QCOMPARE(WaitForm->ClientHeight.Value(), 123);

    ProgramFixture::ClickCancel();
}

void tst_MainForm::aRunStepsEveryHalfSecondThenGivesTheMainWindowBack()
{
    TManualClock clock;
    const auto recorder = ProgramFixture::RecordProgress();
    ProgramFixture::ClickStart();

    // Each step shows at once and is followed by a pause of 500 ms from
    // where the clock stood as the step returned; the pause lasts until the
    // clock has moved those 500 ms, and the next step comes then.
    for (int step = 1; step <= 20; ++step) {
        QTRY_COMPARE(clock.Requests().size(), step);
        const TManualClock::Request pause = clock.Requests().constLast();
        QCOMPARE(recorder->Steps().size(), step);
        QCOMPARE(pause.At, static_cast<std::uint32_t>((step - 1) * StepPause.count()));
        QCOMPARE(pause.Interval.count(), StepPause.count());
        QVERIFY(!MainForm->Enabled);
        clock.Advance(StepPause);
    }
    QVERIFY(ProgramFixture::WaitForIdle());

    QCOMPARE(clock.Requests().size(), 20);
    QCOMPARE(recorder->Labels(), expectedLabels(1, 20));
    QCOMPARE(recorder->Positions(), range(1, 20));
    QVERIFY(!WaitForm->Visible);
    QVERIFY(MainForm->Visible);
}

void tst_MainForm::cancelHidesTheDialogAndTheRestRunsBackToBack_data()
{
    QTest::addColumn<Dismissal>("how");
    QTest::newRow("Cancel button") << Dismissal::CancelButton;
    QTest::newRow("dialog's close box") << Dismissal::CloseBox;
    QTest::newRow("Escape in the dialog") << Dismissal::EscapeKey;
}

void tst_MainForm::cancelHidesTheDialogAndTheRestRunsBackToBack()
{
    QFETCH(Dismissal, how);
    TManualClock clock;
    const auto recorder = ProgramFixture::RecordProgress();
    ProgramFixture::ClickStart();
    QVERIFY(passPauses(clock, 2));
    // Asleep in the third pause.
    QTRY_COMPARE(clock.Requests().size(), 3);
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(15%)"));

    dismissDialog(how);

    QVERIFY(!WaitForm->Visible);
    QVERIFY(MainForm->Visible);
    QVERIFY(!MainForm->Enabled);
    QVERIFY(ProgramFixture::WaitForIdle());

    // The remaining seventeen steps ran against the hidden dialog, none of
    // them paused: the run ended with the clock where it stood, asked for
    // no sleep after the third.
    QCOMPARE(recorder->Labels(), expectedLabels(1, 20));
    QCOMPARE(recorder->Positions(), range(1, 20));
    QCOMPARE(clock.Requests().size(), 3);
}

// The user turned to another window during the run: as it ends, the main
// window, taking input again, comes back in front of it.
void tst_MainForm::theEndOfARunBringsTheMainWindowBackInFront()
{
    TManualClock clock;
    ProgramFixture::ClickStart();
    QTRY_COMPARE(clock.Requests().size(), 1);
    QWidget other;
    other.setGeometry(MainForm->Widget()->frameGeometry());
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QVERIFY(passPauses(clock, 20));
    QVERIFY(ProgramFixture::WaitForIdle());

    QTRY_COMPARE(QApplication::activeWindow(), MainForm->Widget());
}

void tst_MainForm::aSecondRunRestartsTheBarWhereTheDialogWasLeft()
{
    ProgramFixture::ClickStart();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));
    WaitForm->Left = 20;
    WaitForm->Top = 30;
    ProgramFixture::ClickCancel();
    QVERIFY(ProgramFixture::WaitForIdle());
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(100%)"));
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 20);

    ProgramFixture::ClickStart();

    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 0);
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(100%)"));
    QVERIFY(QTest::qWaitForWindowExposed(WaitForm->Widget()));
    QCOMPARE(WaitForm->Left.Value(), 20);
    QCOMPARE(WaitForm->Top.Value(), 30);
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));
    ProgramFixture::ClickCancel();
}

void tst_MainForm::theDisabledMainWindowIgnoresClicksKeysAndItsCloseBox()
{
    ProgramFixture::ClickStart();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));

    ProgramFixture::ClickStart();
    QTest::keyClick(MainForm->Button1->Widget(), Qt::Key_Space);
    QTest::keyClick(MainForm->Button1->Widget(), Qt::Key_Return);
    QTest::keyClick(MainForm->Button1->Widget(), Qt::Key_Escape);
    ProgramFixture::ClickCloseBox(MainForm);
    QTest::qWait(50);

    QCOMPARE(TThread::ActiveCount(), 1);
    QVERIFY(MainForm->Visible);
    QVERIFY(WaitForm->Visible);
    QCOMPARE(WaitForm->ProgressBar1->Position.Value(), 1);
    ProgramFixture::ClickCancel();
}

void tst_MainForm::escapeInTheIdleMainWindowDoesNothing()
{
    QVERIFY(QTest::qWaitForWindowExposed(MainForm->Widget()));
    QTest::keyClick(MainForm->Button1->Widget(), Qt::Key_Escape);
    QTest::keyClick(MainForm->Widget(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    QVERIFY(MainForm->Visible);
    QVERIFY(!WaitForm->Visible);
    QVERIFY(ProgramForms::IsIdle());
}

void tst_MainForm::closingTheIdleMainWindowEndsTheProgram()
{
    // The event loop must end on its own; the guard only keeps a broken
    // build from hanging here.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    QTimer::singleShot(0, &guard, [] { ProgramFixture::ClickCloseBox(MainForm); });

    QElapsedTimer clock;
    clock.start();
    Application->Run();

    QVERIFY2(guard.isActive(), "closing the main window did not end the event loop");
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!MainForm->Visible);
    // The dialog still exists, hidden, until the program's teardown.
    QVERIFY(!WaitForm->Visible);
}

void tst_MainForm::startWithoutAWorkerReturnsToIdleAndSaysWhy()
{
    ErrorBoxWatcher errorBoxes;
    {
        const TNoThreadsLeft noThreads;
        // Each attempt recovers on its own, not only the first.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            ProgramFixture::ClickStart();

            QTRY_COMPARE(errorBoxes.Boxes().size(), attempt);
            QVERIFY(errorBoxes.Texts().constLast().startsWith(u"A thread cannot be created"));
            QCOMPARE(errorBoxes.Boxes().last().Icon, QMessageBox::Critical);
            // Over the window where Start was clicked, not somewhere on the screen.
            QCOMPARE(errorBoxes.Boxes().last().Over, MainForm->Widget());
            QVERIFY(ProgramForms::IsIdle());
        }
    }

    // And the program still works once threads can be had again.
    ProgramFixture::ClickStart();
    QTRY_COMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(5%)"));
    ProgramFixture::ClickCancel();
    QVERIFY(ProgramFixture::WaitForIdle(std::chrono::seconds(2)));
    QCOMPARE(WaitForm->Label1->Caption.Value(), QStringLiteral("(100%)"));
    QCOMPARE(errorBoxes.Boxes().size(), 3);
}

WAITFORM_TEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
