// Runs in a row through the real forms, each cancelled at a random moment,
// closed by the dialog's close box, or left to finish, with Start pressed
// again as soon as the main window takes input. After every run the program
// must be back where a run leaves it: the dialog hidden, the main window
// enabled, "(100%)" and a full bar, and no worker of an earlier run left.
//
// The random moments come from a fixed seed, printed, that
// WAITFORM_STRESS_SEED replaces to replay or to explore.

#include "MainUnit.h"
#include "WaitUnit.h"

#include "fastclock.h"
#include "programfixture.h"
#include "testmain.h"

#include "formkit/threads/thread.h"

#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <random>

namespace {

constexpr int Runs = 500;
// Time runs this much faster, so that a paced run of 10 s takes 200 ms.
constexpr std::uint32_t TimeScale = 50;
constexpr int FullRunMs = 10000 / static_cast<int>(TimeScale);
// Longer than any run can take; reaching it means the program is stuck.
constexpr int StuckMs = 5000;
constexpr unsigned DefaultSeed = 20240611;

enum class Ending { Cancel, CloseBox, Finish };

unsigned seed()
{
    bool ok = false;
    const unsigned chosen = qEnvironmentVariable("WAITFORM_STRESS_SEED").toUInt(&ok);
    return ok ? chosen : DefaultSeed;
}

// Runs the event loop for a while without sleeping, so that the worker's
// synchronized calls are answered as they come.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the main window is enabled again, and returns
// at once when it is; false when it stays disabled.
class EnabledWaiter : public QObject
{
    Q_OBJECT

public:
    bool Wait()
    {
        QWidget *window = MainForm->Widget();
        if (window->isEnabled())
            return true;
        window->installEventFilter(this);
        QTimer::singleShot(StuckMs, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        window->removeEventFilter(this);
        return window->isEnabled();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled())
            m_loop.quit();
        return false;
    }

private:
    QEventLoop m_loop;
};

} // namespace

class tst_Stress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyRunEndsBackAtIdle();

private:
    std::optional<TFastClock> m_fastTime;
};

void tst_Stress::initTestCase()
{
    m_fastTime.emplace(TimeScale);
    ProgramFixture::CreateForms();
}

void tst_Stress::cleanupTestCase()
{
    ProgramFixture::DestroyForms();
    m_fastTime.reset();
}

void tst_Stress::everyRunEndsBackAtIdle()
{
    const unsigned runSeed = seed();
    qInfo("seed %u (set WAITFORM_STRESS_SEED to choose another)", runSeed);
    std::mt19937 random(runSeed);
    // Half the endings come early, where Start, the first update and the
    // end of the dialog race; the rest anywhere in the run or past its end.
    std::uniform_int_distribution<int> endingOf(0, 8); // 1 in 9 left to finish, the rest split
    std::uniform_int_distribution<int> earlyMs(0, 20);
    std::uniform_int_distribution<int> anyMs(0, FullRunMs + 20);
    int endings[3] = {};

    for (int run = 1; run <= Runs; ++run) {
        const int roll = endingOf(random);
        Ending ending = roll < 1 ? Ending::Finish : roll < 5 ? Ending::Cancel : Ending::CloseBox;
        const int atMs = random() % 2 == 0 ? earlyMs(random) : anyMs(random);

        ProgramFixture::ClickStart();
        if (ending != Ending::Finish) {
            if (atMs > 0)
                runEventsFor(atMs);
            if (!WaitForm->Visible)
                ending = Ending::Finish; // the run was over first
            else if (ending == Ending::Cancel)
                ProgramFixture::ClickCancel();
            else
                ProgramFixture::ClickCloseBox(WaitForm);
        }
        ++endings[static_cast<int>(ending)];

        const QByteArray where = QStringLiteral("run %1, ended at %2 ms").arg(run).arg(atMs).toUtf8();
        QVERIFY2(EnabledWaiter().Wait(), where.constData());
        QVERIFY2(!WaitForm->Visible, where.constData());
        QVERIFY2(WaitForm->Label1->Caption.Value() == QStringLiteral("(100%)"), where.constData());
        QVERIFY2(WaitForm->ProgressBar1->Position.Value() == 20, where.constData());
        QVERIFY2(WaitForm->ProgressBar1->Max.Value() == 20, where.constData());
        // This run's worker may still be returning. So may the one before
        // it: a worker is freed only once its body has returned, after it
        // gave the main window back, and a busy machine may not run it
        // again before a short run has come and gone. None may stay.
        QVERIFY2(QTest::qWaitFor([] { return TThread::ActiveCount() <= 1; }, StuckMs), where.constData());
    }

    QVERIFY(ProgramFixture::WaitForIdle(std::chrono::milliseconds(StuckMs)));
    QCOMPARE(TThread::ActiveCount(), 0);
    qInfo("%d runs: %d cancelled, %d by the close box, %d left to finish", Runs, endings[0], endings[1], endings[2]);
}

WAITFORM_TEST_MAIN(tst_Stress)
#include "tst_stress.moc"
