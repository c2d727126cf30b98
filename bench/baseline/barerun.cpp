#include "barerun.h"

#include "support/guiwait.h"

#include <QApplication>
#include <QWindow>

#include <sys/prctl.h>

namespace {

using namespace std::chrono_literals;

constexpr auto StepInterval = 500ms;

// The run the worker's hand-over calls act on. The calls carry nothing, as
// the synchronizer's do, so that the order between the threads rests on
// what a thread checker sees: set before the worker starts, read only by
// the GUI thread.
BareRun *running = nullptr;

} // namespace

BareRun::BareRun() : m_start(QStringLiteral("Start"), &m_main)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    m_main.setFont(font);
    m_main.setWindowTitle(QStringLiteral("MainForm"));
    m_main.setBackgroundRole(QPalette::Button);
    m_main.setAutoFillBackground(true);
    // Beside the program's main window, so that neither covers the other.
    m_main.move(700, 160);
    m_main.resize(461, 299);
    m_start.setGeometry(8, 8, 75, 25);
    m_dialog.Window()->move(m_main.x() + (m_main.width() - 357) / 2, m_main.y() + (m_main.height() - 123) / 2);
    // The main window's dialog, as a Qt dialog with a parent is and the
    // program's is: the window manager keeps it above its main window and
    // has that window to hand the focus back to when it hides.
    m_main.winId();
    m_dialog.Window()->winId();
    m_dialog.Window()->windowHandle()->setTransientParent(m_main.windowHandle());
    QObject::connect(&m_start, &QPushButton::clicked, &m_main, [this] { Start(); });
    QObject::connect(m_dialog.CancelButton(), &QPushButton::clicked, &m_main, [this] { Cancel(); });
    m_main.show();
}

BareRun::~BareRun()
{
    // The worker's last calls need the event loop.
    Cancel();
    GuiWait::Until([this] { return WorkerDone(); }, 30s);
    JoinWorker();
}

void BareRun::Start()
{
    JoinWorker();
    m_dialog.Window()->show();
    m_main.setEnabled(false);
    m_dialog.Reset(Steps);
    {
        const std::lock_guard lock(m_hiddenMutex);
        m_hidden = false;
    }
    m_pauses.clear();
    m_updates.clear();
    running = this;
    m_workerDone = false;
    m_worker = std::thread([this] { Work(); });
}

// As the program's Cancel does: the main window brought to the front, the
// dialog hidden, the worker woken.
void BareRun::Cancel()
{
    m_main.raise();
    m_main.activateWindow();
    m_dialog.Window()->hide();
    {
        const std::lock_guard lock(m_hiddenMutex);
        m_hidden = true;
    }
    m_hiddenChanged.notify_all();
}

void BareRun::Work()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    for (int step = 0; step < Steps; ++step) {
        const BenchClock::time_point called = BenchClock::now();
        // The calls carry nothing, not even the function to run: a thread
        // checker cannot see Qt's event queue order what a call holds.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { ShowNextStep(); }, Qt::BlockingQueuedConnection);
        const BenchClock::time_point start = BenchClock::now();
        {
            std::unique_lock lock(m_hiddenMutex);
            m_hiddenChanged.wait_until(lock, start + StepInterval, [this] { return m_hidden; });
        }
        const BenchClock::time_point wake = BenchClock::now();
        m_updates.push_back({called, start});
        m_pauses.push_back({start, wake});
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Complete(); }, Qt::BlockingQueuedConnection);
    m_workerDone = true;
    GuiWait::Poke();
}

void BareRun::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void BareRun::ShowNextStep()
{
    running->m_dialog.ShowNextStep();
}

void BareRun::Complete()
{
    BareRun &run = *running;
    run.m_main.raise();
    run.m_main.activateWindow();
    run.m_dialog.Window()->hide();
    run.m_main.setEnabled(true);
}
