// TThread: its life (suspended, resumed, freed by itself or by its owner),
// Synchronize, the end of the application while a worker waits, and a
// pause on the system's clock.

#include "callqueuedhook.h"
#include "errorboxwatcher.h"
#include "failures.h"
#include "manualclock.h"
#include "nothreadsleft.h"
#include "scopedsynchronizerclosure.h"
#include "testmain.h"

#include "formkit/threads/clock.h"
#include "formkit/threads/thread.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// A thread whose body is the test's, and which says when it is destroyed.
class TProbeThread : public TThread
{
public:
    // Passing true leaves the base suspended, so the body cannot start before both members are
    // set; it waits for Resume. A null destroyed means that no flag is raised.
    explicit TProbeThread(std::function<void(TProbeThread &)> body, std::atomic<bool> *destroyed = nullptr)
        : TThread(true),
          m_body(std::move(body)),
          m_destroyed(destroyed)
    {
    }

    ~TProbeThread() override
    {
        // Written before the flag below is stored: a test that has seen the flag true may then
        // read this plain id without a race.
        DestroyedOn = std::this_thread::get_id();
        if (m_destroyed)
            m_destroyed->store(true);
    }

    // The thread that ran the last destructor of a probe.
    static inline std::thread::id DestroyedOn; // clazy:exclude=non-pod-global-static trivially destroyed

    // The bodies are lambdas outside the class, so Synchronize and the stop token are handed on to
    // them here.
    void Call(const std::function<void()> &method) { Synchronize(method); }
    std::stop_token Token() const { return StopToken(); }

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(TProbeThread &)> m_body;
    std::atomic<bool> *m_destroyed;
};

// What the worker saw when its synchronized method raised.
struct Outcome
{
    // Stored last by the worker. The plain string below may be read only after this is seen true,
    // as nothing else guards it.
    std::atomic<bool> done{false};
    QString caught;
};

} // namespace

class tst_Thread : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void synchronizeRunsTheMethodOnTheGuiThreadWhileTheWorkerWaits();
    void synchronizeOnTheGuiThreadRunsAtOnce();
    void synchronizeRaisesTheMethodsExceptionInTheWorker_data();
    void synchronizeRaisesTheMethodsExceptionInTheWorker();
    void aThreadThatFreesItselfIsFreedWhenItsBodyReturns();
    void anOwnedThreadIsReapedByItsOwner();
    void aThreadNeverResumedEndsWithItsOwner();
    void terminateIsSeenByTheBody();
    void terminateWakesABodyPausingOnItsStopToken();
    void aPauseOnTheSystemsClockLastsItsWholeInterval();
    void anExceptionEscapingTheBodyIsShownInTheErrorBox();
    void aThreadCreatedRunningIsRefused();
    void aThreadThatCannotBeCreatedFailsInResume();
    void synchronizeFailsAtOnceOnceTheApplicationIsEnding_data();
    void synchronizeFailsAtOnceOnceTheApplicationIsEnding();
};

// Runs after each test function and each data row. A worker still active after five seconds fails
// the test here, and the checks of ActiveCount against 0 rely on no worker being left over from an
// earlier one.
void tst_Thread::cleanup()
{
    QVERIFY(TThread::WaitForAll(std::chrono::seconds(5)));
}

void tst_Thread::synchronizeRunsTheMethodOnTheGuiThreadWhileTheWorkerWaits()
{
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> ranOnGui{false};
    std::atomic<bool> sawResult{false};
    auto *thread = new TProbeThread([&](TProbeThread &self) { // frees itself
        int result = 0;
        // The plain int is written on the GUI thread and read on the worker; only the worker's
        // wait in Synchronize keeps the two apart.
        self.Call([&] {
            ranOnGui.store(std::this_thread::get_id() == gui);
            result = 42;
        });
        // Synchronize returned only once the method had.
        sawResult.store(result == 42);
    });
    thread->FreeOnTerminate = true;
    thread->Resume();

    // QTRY_VERIFY goes on processing events while it waits, which the queued call needs to run on
    // this thread. It also keeps the captured locals alive until the worker has ended.
    QTRY_VERIFY(TThread::ActiveCount() == 0);
    QVERIFY(ranOnGui);
    QVERIFY(sawResult);
}

void tst_Thread::synchronizeOnTheGuiThreadRunsAtOnce()
{
    TProbeThread thread([](TProbeThread &) {});
    bool ran = false;
    // The thread is never resumed and no events are taken before the check, so ran can be true
    // only if the method was called directly.
    thread.Call([&] { ran = true; });
    QVERIFY(ran);
}

void tst_Thread::synchronizeRaisesTheMethodsExceptionInTheWorker_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("caught");
    QTest::newRow("Exception") << Failure::Exception << "Exception: from the GUI thread";
    QTest::newRow("standard exception") << Failure::StandardException << "std::exception: from the GUI thread";
    QTest::newRow("anything else") << Failure::Other << "something else";
}

void tst_Thread::synchronizeRaisesTheMethodsExceptionInTheWorker()
{
    QFETCH(Failure, failure);
    QFETCH(QString, caught);
    Outcome outcome;
    auto *thread = new TProbeThread([&](TProbeThread &self) { // frees itself
        try {
            self.Call([failure] { Throw(failure, "from the GUI thread"); });
            outcome.caught = QStringLiteral("nothing");
        } catch (const Exception &error) {
            outcome.caught = QStringLiteral("Exception: ") + error.Message;
        } catch (const std::exception &error) {
            outcome.caught = QStringLiteral("std::exception: ") + QString::fromUtf8(error.what());
        } catch (...) {
            outcome.caught = QStringLiteral("something else");
        }
        outcome.done.store(true);
    });
    thread->FreeOnTerminate = true;
    thread->Resume();

    QTRY_VERIFY(outcome.done);
    QCOMPARE(outcome.caught, caught);
}

void tst_Thread::aThreadThatFreesItselfIsFreedWhenItsBodyReturns()
{
    std::atomic<bool> destroyed{false};
    QStringList order;
    // The list needs no lock: the synchronized method appends to it on the GUI thread, the same
    // thread that reads it below.
    auto *thread = new TProbeThread( // frees itself
        [&](TProbeThread &self) { self.Call([&] { order.append(QStringLiteral("last call")); }); }, &destroyed);
    thread->FreeOnTerminate = true;
    QCOMPARE(TThread::ActiveCount(), 0); // a suspended thread is only an object
    thread->Resume();
    // The count cannot have dropped back to 0 yet, however fast the worker is: its body needs this
    // thread to take an event for the synchronized call, and none is taken before the next step.
    QCOMPARE(TThread::ActiveCount(), 1);

    QTRY_VERIFY(destroyed);
    QCOMPARE(order, QStringList{"last call"});
    // The object must be deleted on the GUI thread, not on the worker whose body has just
    // returned.
    QCOMPARE(TProbeThread::DestroyedOn, std::this_thread::get_id());
    QCOMPARE(TThread::ActiveCount(), 0);
}

void tst_Thread::anOwnedThreadIsReapedByItsOwner()
{
    std::atomic<bool> destroyed{false};
    auto thread = std::make_unique<TProbeThread>([](TProbeThread &) {}, &destroyed);
    thread->Resume();
    // Waits for the body to end, not for the object to go. The reset below depends on it, since
    // deleting a thread whose Execute still runs is a fatal error.
    QVERIFY(TThread::WaitForAll(std::chrono::seconds(5)));
    QVERIFY2(!destroyed, "a thread without FreeOnTerminate is its owner's to free");
    thread.reset();
    QVERIFY(destroyed);
}

void tst_Thread::aThreadNeverResumedEndsWithItsOwner()
{
    std::atomic<bool> ran{false};
    auto thread = std::make_unique<TProbeThread>([&](TProbeThread &) { ran.store(true); });
    // Destroying a suspended thread must neither run its body nor wait for one.
    thread.reset();
    QVERIFY(!ran);
    QCOMPARE(TThread::ActiveCount(), 0);
}

void tst_Thread::terminateIsSeenByTheBody()
{
    std::atomic<bool> stopped{false};
    auto thread = std::make_unique<TProbeThread>([&](TProbeThread &self) {
        // Polls only to see the request, which is what Terminated is for.
        while (!self.Terminated)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopped.store(true);
    });
    thread->Resume();
    QVERIFY(!thread->Terminated);
    // Only makes a request: the body ends by itself at its next poll, about 5 ms later. The wait
    // below must come before the pointer goes out of scope with the body still running.
    thread->Terminate();
    QVERIFY(thread->Terminated);
    QVERIFY(TThread::WaitForAll(std::chrono::seconds(5)));
    QVERIFY(stopped);
}

void tst_Thread::terminateWakesABodyPausingOnItsStopToken()
{
    std::atomic<bool> woke{false};
    auto thread = std::make_unique<TProbeThread>([&](TProbeThread &self) {
        std::mutex mutex;
        std::condition_variable_any nothingElseWakes;
        std::unique_lock lock(mutex);
        TClock::Current().Sleep(nothingElseWakes, lock, self.Token(), std::chrono::hours(1), [] { return false; });
        woke.store(true);
    });
    // On a stopped clock a pause never times out: only the wake can end it.
    // Gone before the thread, should the wake not come: it ends the pause.
    const TManualClock stopped;
    thread->Resume();
    // Asleep in the pause: what comes now has to wake it.
    QTRY_COMPARE(stopped.Sleeping(), 1);
    QVERIFY(!woke);
    thread->Terminate();
    QVERIFY2(TThread::WaitForAll(std::chrono::seconds(5)), "the pause went on after Terminate");
    QVERIFY(woke);
}

// Nothing wakes the pause: it lasts its interval on the system's counter,
// at least. How much longer is the machine's, which the benchmarks measure.
void tst_Thread::aPauseOnTheSystemsClockLastsItsWholeInterval()
{
    TClock &clock = TClock::Default();
    std::mutex mutex;
    std::condition_variable_any nothingWakes;
    std::unique_lock lock(mutex);
    const std::uint32_t start = clock.Milliseconds();

    clock.Sleep(nothingWakes, lock, {}, std::chrono::milliseconds(200), [] { return false; });

    const std::uint32_t slept = clock.Milliseconds() - start;
    QVERIFY2(slept >= 200, qPrintable(QStringLiteral("the pause ended after %1 ms").arg(slept)));
}

void tst_Thread::anExceptionEscapingTheBodyIsShownInTheErrorBox()
{
    // Made before the thread starts, so that it is already watching when the body throws.
    ErrorBoxWatcher errorBoxes;
    auto *thread = new TProbeThread([](TProbeThread &) { // frees itself
        throw Exception(QStringLiteral("The worker failed."));
    });
    thread->FreeOnTerminate = true;
    thread->Resume();

    QTRY_COMPARE(errorBoxes.Texts(), QStringList{"The worker failed."});
    QCOMPARE(errorBoxes.Boxes().first().Title, Application->Title.Value());
    QCOMPARE(errorBoxes.Boxes().first().Icon, QMessageBox::Critical);
}

void tst_Thread::aThreadCreatedRunningIsRefused()
{
    // A virtual body cannot run before the derived object is complete.
    class TEager : public TThread
    {
    public:
        TEager() : TThread(false) {}

    protected:
        void Execute() override {}
    };
    // The constructor itself must throw, so no complete TEager ever exists and no thread is
    // counted.
    QVERIFY_THROWS_EXCEPTION(Exception, TEager());
    QCOMPARE(TThread::ActiveCount(), 0);
}

void tst_Thread::aThreadThatCannotBeCreatedFailsInResume()
{
    std::atomic<bool> destroyed{false};
    std::atomic<bool> ran{false};
    auto *thread = new TProbeThread([&](TProbeThread &) { ran.store(true); }, &destroyed); // frees itself
    thread->FreeOnTerminate = true;
    {
        const TNoThreadsLeft noThreads;
        // The pointer dangles after this call, so only the flags are read from here on. No events
        // are taken before destroyed is checked: the object must be gone by the time Resume has
        // thrown.
        QVERIFY_THROWS_EXCEPTION(Exception, thread->Resume());
    }
    QVERIFY2(destroyed, "a thread that frees itself is freed when it cannot start, too");
    QVERIFY(!ran);
    QCOMPARE(TThread::ActiveCount(), 0);

    // One its owner keeps stays the owner's, and can be started later.
    destroyed.store(false);
    // FreeOnTerminate stays unset here, so the failed Resume must leave the object whole and still
    // suspended. The second Resume, outside the block that holds noThreads, then runs the body.
    auto owned = std::make_unique<TProbeThread>([&](TProbeThread &) { ran.store(true); }, &destroyed);
    {
        const TNoThreadsLeft noThreads;
        QVERIFY_THROWS_EXCEPTION(Exception, owned->Resume());
    }
    QVERIFY(!destroyed);
    owned->Resume();
    QVERIFY(TThread::WaitForAll(std::chrono::seconds(5)));
    QVERIFY(ran);
}

void tst_Thread::synchronizeFailsAtOnceOnceTheApplicationIsEnding_data()
{
    QTest::addColumn<bool>("callWaitsFirst");

    QTest::newRow("call made after the end began") << false;
    // The GUI thread takes no events here, as when its loop has ended, so
    // the call can only wait until the synchronizer closes.
    QTest::newRow("call waiting when the end begins") << true;
}

void tst_Thread::synchronizeFailsAtOnceOnceTheApplicationIsEnding()
{
    QFETCH(bool, callWaitsFirst);
    ErrorBoxWatcher errorBoxes;
    std::atomic<bool> methodRan{false};
    QString caught; // read once the thread has ended
    auto *thread = new TProbeThread([&](TProbeThread &self) { // frees itself
        try {
            self.Call([&] { methodRan.store(true); });
            caught = QStringLiteral("nothing");
        } catch (const Exception &error) {
            caught = error.Message;
        }
    });
    thread->FreeOnTerminate = true;

    std::atomic<bool> queued{false};
    // Tells the test that the worker's call is in the queue. Without it, the closure could come
    // before the call, and the second row would test the same case as the first.
    const TCallQueuedHook callQueued([&] {
        queued.store(true);
        queued.notify_all();
    });
    std::optional<ScopedSynchronizerClosure> ending;
    // In the first row the closure is in place before the worker starts, so its call meets an
    // ending application. In the second it follows only after the call is queued, and must release
    // a worker that already waits.
    if (!callWaitsFirst)
        ending.emplace();
    thread->Resume();
    if (callWaitsFirst) {
        queued.wait(false);
        ending.emplace();
    }
    // This wait must succeed without the GUI thread running the method, so methodRan stays false
    // in both rows. It also makes the plain string caught ready to read.
    QVERIFY2(TThread::WaitForAll(std::chrono::seconds(1)), "a worker stayed blocked in Synchronize");
    ending.reset();

    QCOMPARE(caught, QStringLiteral("The application is ending."));
    QVERIFY(!methodRan);
    // Gives an error box time to appear. None may, as the body caught the exception itself and
    // nothing escaped from Execute.
    QTest::qWait(50);
    QVERIFY(errorBoxes.Boxes().isEmpty());
}

WAITFORM_TEST_MAIN(tst_Thread)
#include "tst_thread.moc"
