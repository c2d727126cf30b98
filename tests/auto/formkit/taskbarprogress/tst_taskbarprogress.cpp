// TTaskBarProgress: a progress bar as the docks see it over the session bus,
// heard by a listener of the test's own on the same bus, through the view
// the application attaches.

#include "barwindow.h"
#include "launcherentrylistener.h"
#include "testmain.h"

#include "formkit/desktop/sessionbus.h"
#include "formkit/desktop/taskbarprogress.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace {

qsizetype threadsOfTheProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

class tst_TaskBarProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aBarOnScreenIsShownAsItMovesAndHiddenWithItsWindow();
    void aWindowShownAndResetAtOnceNeverShowsTheOldValue();
    void aBarThatGoesAwayTakesItsProgressWithIt();
    void aViewJustOpenedSendsEveryUpdateInOrder();
    void closingTheViewTakesTheProgressOffTheTaskBar();
    void withNoBusTheViewStaysClosedAndStartsNoThread();

private:
    TTaskBarProgress &taskBarView() { return *m_view; }

    // The view, opened as the desktop's integration opens it for the program.
    std::unique_ptr<TTaskBarProgress> m_view;
    std::unique_ptr<LauncherEntryListener> m_listener;
};

void tst_TaskBarProgress::initTestCase()
{
    QVERIFY2(SessionBus::Exists(), "the test runs on a session bus of its own");
    m_view = std::make_unique<TTaskBarProgress>();
    m_view->Open();
    QVERIFY(taskBarView().IsOpen());
    QCOMPARE(taskBarView().AppUri(),
             QStringLiteral("application://%1.desktop").arg(QGuiApplication::desktopFileName()));
}

void tst_TaskBarProgress::cleanupTestCase()
{
    m_view.reset();
}

void tst_TaskBarProgress::init()
{
    m_listener = std::make_unique<LauncherEntryListener>(LauncherEntryListener::Keep::Updates);
}

// Some tests close the view; the next one finds it open, as the program has it.
void tst_TaskBarProgress::cleanup()
{
    taskBarView().Open();
    QVERIFY(taskBarView().IsOpen());
}

void tst_TaskBarProgress::aBarOnScreenIsShownAsItMovesAndHiddenWithItsWindow()
{
    BarWindow shown;
    shown.bar->setRange(0, 20);
    shown.window.show();
    QTRY_COMPARE(m_listener->VisibleProgress(), QList<double>{0.0});

    QList<double> expected{0.0};
    for (int step = 1; step <= 20; ++step) {
        shown.bar->setValue(step);
        expected.append(step / 20.0);
    }
    QTRY_COMPARE(m_listener->VisibleProgress(), expected);
    for (const LauncherEntryListener::Update &update : m_listener->Updates())
        QCOMPARE(update.AppUri, taskBarView().AppUri());

    const qsizetype heard = m_listener->Updates().size();
    shown.window.hide();
    QTRY_COMPARE(m_listener->Updates().size(), heard + 1);
    QVERIFY(!m_listener->Updates().last().Visible);

    // A hidden bar moving on, or moved back to the start, stays off the task
    // bar. The bus keeps one sender's signals in order, so anything sent
    // meanwhile would come before the bar's return.
    shown.bar->setValue(5);
    shown.bar->reset();
    shown.bar->setValue(3);
    shown.window.show();
    QTRY_COMPARE(m_listener->Updates().size(), heard + 2);
    QVERIFY(m_listener->Updates().last().Visible);
    QCOMPARE(m_listener->Updates().last().Progress.value_or(-1), 0.15);
    shown.window.hide();
}

void tst_TaskBarProgress::aWindowShownAndResetAtOnceNeverShowsTheOldValue()
{
    BarWindow shown;
    shown.bar->setRange(0, 20);
    shown.bar->setValue(20);
    // As a run's start does: the window first, then the bar back to empty.
    shown.window.show();
    shown.bar->setValue(0);
    QTRY_COMPARE(m_listener->VisibleProgress(), QList<double>{0.0});
    shown.window.hide();
    QTRY_VERIFY(!m_listener->Updates().last().Visible);
    QCOMPARE(m_listener->VisibleProgress(), QList<double>{0.0});
}

void tst_TaskBarProgress::aBarThatGoesAwayTakesItsProgressWithIt()
{
    {
        BarWindow shown;
        shown.window.show();
        shown.bar->setValue(40);
        QTRY_COMPARE(m_listener->VisibleProgress(), QList<double>{0.4});
    }
    QTRY_VERIFY(!m_listener->Updates().isEmpty() && !m_listener->Updates().last().Visible);
}

void tst_TaskBarProgress::aViewJustOpenedSendsEveryUpdateInOrder()
{
    TTaskBarProgress &view = taskBarView();
    view.Close();
    view.Open();
    // A whole run at once, before the view can have joined the bus.
    BarWindow shown;
    shown.bar->setRange(0, 20);
    shown.window.show();
    QList<double> expected;
    for (int step = 1; step <= 20; ++step) {
        shown.bar->setValue(step);
        expected.append(step / 20.0);
    }
    shown.window.hide();
    QTRY_VERIFY(!m_listener->Updates().isEmpty() && !m_listener->Updates().last().Visible);
    QCOMPARE(m_listener->VisibleProgress(), expected);
}

void tst_TaskBarProgress::closingTheViewTakesTheProgressOffTheTaskBar()
{
    TTaskBarProgress &view = taskBarView();
    BarWindow shown;
    shown.window.show();
    shown.bar->setValue(40);
    // As the program ends: the window is still on screen.
    view.Close();
    QVERIFY(!view.IsOpen());
    QTRY_VERIFY(!m_listener->Updates().isEmpty() && !m_listener->Updates().last().Visible);
    QCOMPARE(m_listener->VisibleProgress(), QList<double>{0.4});
}

void tst_TaskBarProgress::withNoBusTheViewStaysClosedAndStartsNoThread()
{
    TTaskBarProgress &view = taskBarView();
    view.Close();
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    const qsizetype threadsBefore = threadsOfTheProcess();
    view.Open();
    const bool opened = view.IsOpen();
    const qsizetype threadsAfter = threadsOfTheProcess();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(!opened);
    QCOMPARE(threadsAfter, threadsBefore);
}

WAITFORM_TEST_MAIN(tst_TaskBarProgress)
#include "tst_taskbarprogress.moc"
