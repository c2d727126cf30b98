#include "formkit/application/application.h"
#include "formkit/application/catalogues.h"
#include "formkit/application/commandline.h"
#include "formkit/application/descriptors.h"
#include "formkit/application/endingsignals.h"
#include "formkit/application/memoryreserve.h"
#include "formkit/application/platformintegration.h"
#include "formkit/application/qtapplication.h"
#include "formkit/application/qtthreadpool.h"
#include "formkit/core/exceptionsink.h"
#include "formkit/core/logging.h"
#include "formkit/threads/synchronizer.h"
#include "formkit/threads/thread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

TApplication *Application = nullptr;

namespace {

constexpr QLatin1StringView IconResource(":/icons/MAINICON.xpm");
// Other sizes of the same icon that the program compiles in beside it, named
// MAINICON-<size>.png: the window manager and the task bar pick the one that
// fits, so the icon stays sharp at any density.
constexpr QLatin1StringView IconSizesFolder(":/icons");
constexpr QLatin1StringView IconSizesPrefix("MAINICON-");
constexpr QLatin1StringView IconSizesSuffix(".png");

// Long enough for a worker to notice the end between two of its steps: a
// pause that waits on its thread's stop token ends at once when the thread
// is told to terminate, and one that watches a form ends when it is hidden.
constexpr std::chrono::seconds ThreadShutdownTimeout{2};

// From SIGTERM or SIGINT to the end of the teardown: a program told to end
// ends within a second, in order when it can.
constexpr std::chrono::milliseconds SignalEndingDeadline{800};

// Ends the program with one line where it could not even start: GLib would
// end it with a trap as its first thread with an event loop starts.
void RequireDescriptors(const QString &programName, int needed)
{
    const int free = Descriptors::Free(needed);
    if (free >= needed)
        return;
    std::fprintf(stderr, "%s: too few file descriptors: %d can be opened, the program needs %d (see ulimit -n)\n",
                 programName.toLocal8Bit().constData(), free, needed);
    std::exit(1); // NOLINT(concurrency-mt-unsafe): no other thread exists yet
}

// Each thread that allocates would get a memory arena of its own from the C
// library, which reserves 64 MB of address space or more. The program's
// threads allocate little and seldom, so they share the main one: under a
// limit on the address space (ulimit -v) the room goes to what the program
// uses, where the arenas of a few threads would take what a thread's stack
// or an image then needs, and the run would crash.
void ShareOneMallocArena()
{
    ::mallopt(M_ARENA_MAX, 1); // NOLINT(concurrency-mt-unsafe): before the first thread
}

// Ends the program with one line where Qt's painting would find no thread
// to hand its work to, and would wait for one for ever.
void RequireQtThreadPool(const QString &programName)
{
    if (QtThreadPool::Prepare())
        return;
    std::fprintf(stderr, "%s: no thread can be started for Qt's painting (see ulimit -v)\n",
                 programName.toLocal8Bit().constData());
    std::exit(1); // NOLINT(concurrency-mt-unsafe): Qt has started none of its threads yet
}

// Room for Qt to build and show the error box beyond what the program
// already holds: its icon from the theme, its window and the buffer it is
// drawn into. The box takes about 4 MB on X11 with the default theme; a
// larger theme or screen takes more.
constexpr std::size_t ErrorBoxReserve = std::size_t{16} << 20;

bool isOutOfMemory(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The icon resource MAINICON with whatever other sizes of it are compiled in;
// an empty icon, Qt's default, for a program that has none.
QIcon ApplicationIcon()
{
    QIcon icon;
    if (!QFile::exists(IconResource))
        return icon;
    icon.addFile(IconResource);
    // Matched by hand: a wildcard would bring in Qt's regular expressions,
    // half a megabyte of memory at start for a handful of names.
    const QDir sizes(IconSizesFolder);
    for (const QString &name : sizes.entryList(QDir::Files)) {
        if (name.startsWith(IconSizesPrefix) && name.endsWith(IconSizesSuffix))
            icon.addFile(sizes.filePath(name));
    }
    return icon;
}

// Where the failures that no handler caught go while the application runs.
class TErrorBoxSink final : public TExceptionSink
{
public:
    explicit TErrorBoxSink(TApplication &application) : m_application(application) {}

    void Report(const std::exception_ptr &error) override { m_application.HandleException(error); }

private:
    TApplication &m_application;
};

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Answers --help, --version and a wrong command line, and ends the program
// there, as Qt's own parser does: nothing has been made yet that would need
// an orderly end, and no display is needed for the answer. Read before Qt
// takes its own options away.
TCommandLine AnswerCommandLine(const TProgramInfo &program, int argc, char **argv)
{
    TCommandLine commandLine(program, ArgumentsOf(argc, argv));
    if (commandLine.Request() != TCommandLine::TRequest::Answer)
        return commandLine;
    std::fputs(commandLine.Output().toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.Errors().toLocal8Bit().constData(), stderr);
    std::exit(commandLine.ExitStatus()); // NOLINT(concurrency-mt-unsafe): no other thread exists yet
}

} // namespace

TApplication::TApplication(int &argc, char **argv, TProgramInfo program, std::unique_ptr<TPlatformIntegration> platform)
    : TComponent(nullptr),
      MainForm([this] { return m_mainForm; }),
      Title([this] { return m_title; }, [this](const QString &title) { m_title = title; }),
      m_argc(argc),
      m_argv(argv),
      m_program(std::move(program)),
      m_platform(platform ? std::move(platform) : std::make_unique<TPlatformIntegration>())
{
    Application = this;
}

TApplication::~TApplication()
{
    // From here a second signal has its default effect: it ends the process
    // at once, should the teardown itself get stuck.
    if (m_endingSignals)
        m_endingSignals->RestoreDefaultEffect();
    const bool threadsEnded = EndThreads();
    TExceptionSink::Install(nullptr);
    if (!threadsEnded) {
        AbandonToRunningThreads();
        m_endingSignals.reset();
        return;
    }
    DestroyComponents();
    if (m_app)
        m_platform->Close();
    m_synchronizerTarget.reset();
    m_catalogues.reset();
    m_app.reset();
    // Only now is the end that a signal asked for over.
    m_endingSignals.reset();
    Application = nullptr;
}

// Tells every worker to stop and waits for them; false if one still runs.
bool TApplication::EndThreads()
{
    TThread::TerminateAll();
    // Workers blocked in Synchronize fail now rather than wait for a loop
    // that will not run again; hiding the forms ends the pauses of those
    // that watch them.
    TSynchronizer::Instance().Close();
    if (m_app) {
        for (const auto &component : Components()) {
            if (auto *form = dynamic_cast<TForm *>(component.get()))
                form->Visible = false;
        }
    }
    return TThread::WaitForAll(ThreadShutdownTimeout);
}

// A worker still runs and may yet touch the forms, Qt, or this object
// through the global reference: none of them is freed. The process is
// ending, and its end frees them all.
void TApplication::AbandonToRunningThreads()
{
    qCCritical(lcFormKit,
               "%d worker thread(s) did not end in time; the application's forms are left to them as the "
               "program ends.",
               TThread::ActiveCount());
    // Never destroyed, and held where a leak checker sees them reachable:
    // they are left on purpose, and a destructor run at exit would free
    // them under the worker after all.
    struct Abandoned
    {
        std::vector<TComponent *> Forms;
        QApplication *App = nullptr;
        TCatalogues *Catalogues = nullptr;
        QObject *SynchronizerTarget = nullptr;
        TPlatformIntegration *Platform = nullptr;
    };
    static Abandoned *const abandoned = new Abandoned;
    abandoned->Forms = ReleaseComponents();
    abandoned->App = m_app.release();
    abandoned->Catalogues = m_catalogues.release();
    abandoned->SynchronizerTarget = m_synchronizerTarget.release();
    // Left open: the process's end closes it.
    abandoned->Platform = m_platform.release();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (m_app)
        return;
    const TCommandLine commandLine = AnswerCommandLine(m_program, m_argc, m_argv);
    const QString programName = commandLine.ProgramName();
    RequireDescriptors(programName, Descriptors::Needed + m_platform->DescriptorsNeeded());
    ShareOneMallocArena();
    // Before anything that can wait, Qt's connection to the display and to
    // the session bus among them: a signal that ends start-up still ends
    // the program with its line.
    m_endingSignals = std::make_unique<TEndingSignals>(
        programName, [this] { Terminate(); }, SignalEndingDeadline);
    // Before Qt's first thread: the environment is changed here or not at all.
    m_platform->PrepareEnvironment();
    // Before Qt makes any window, so that each carries the name that matches
    // it to the program's desktop entry (Wayland's app ID, the task bar's).
    QGuiApplication::setDesktopFileName(m_program.ApplicationId);
    QCoreApplication::setApplicationVersion(m_program.Version);
    m_errorBoxReserve = std::make_unique<TMemoryReserve>(ErrorBoxReserve);
    RequireQtThreadPool(programName);
    m_app = MakeQApplication(m_argc, m_argv, m_program);
    // Qt gives the user's geometry to the first window it shows, and the
    // main form's own placement would undo it: the main form takes it
    // instead, as it is created.
    m_mainFormGeometry = TWindowGeometry::FromArgument(
        commandLine.WindowGeometry(QGuiApplication::platformName() == QLatin1String("xcb")));
    // Before the first form: the forms' texts are looked up as they load.
    m_catalogues = std::make_unique<TCatalogues>(QLocale::system(), m_program);
    // The main form's close ends the program, not the last window's.
    m_app->setQuitOnLastWindowClosed(false);
    m_title = QCoreApplication::applicationName();
    QApplication::setWindowIcon(ApplicationIcon());
    m_synchronizerTarget = std::make_unique<QObject>();
    TSynchronizer::Instance().Open(m_synchronizerTarget.get());
    m_platform->Open();
    m_errorBox = std::make_unique<TErrorBoxSink>(*this);
    TExceptionSink::Install(m_errorBox.get());
    m_endingSignals->ListenInEventLoop();
}

void TApplication::Run()
{
    if (!m_app || !m_mainForm)
        return;
    m_mainForm->Show();
    try {
        QApplication::exec();
    } catch (...) {
        // Every handler of the program's is guarded, so this came through
        // Qt's own code, which leaves its state undefined behind it.
        EndAtOnce("the event loop failed", TextOf(std::current_exception()));
    }
}

void TApplication::Terminate()
{
    // Not quit(): Qt would first ask every window to close, and a disabled
    // main form refuses, which would keep the program running.
    if (m_app)
        QCoreApplication::exit(0);
}

void TApplication::ShowException(const Exception &E)
{
    if (!m_app) {
        std::fprintf(stderr, "%s\n", E.what());
        return;
    }
    try {
        m_errorBoxReserve->Release();
        QMessageBox box(QMessageBox::Critical, m_title, E.Message, QMessageBox::Ok, ErrorBoxParent());
        box.exec();
        m_errorBoxReserve->Take();
    } catch (...) {
        // The failure is said where it still can be, and the program does
        // not go on: whatever failed inside Qt's code has left Qt broken.
        char what[256];
        std::snprintf(what, sizeof what, "the error box could not be shown (%s)", TextOf(std::current_exception()));
        EndAtOnce(what, E.what());
    }
}

void TApplication::HandleException(const std::exception_ptr &error) noexcept
{
    // Qt's own allocations throw too, and leave Qt's state undefined when
    // they do; and the error box would need more memory still.
    if (isOutOfMemory(error))
        EndAtOnce("out of memory", TextOf(error));
    try {
        ShowException(ExceptionOf(error));
    } catch (...) {
        EndAtOnce("the error box could not be shown", TextOf(std::current_exception()));
    }
}

// A box with a parent opens over it, but takes the parent's disabled state
// too; a box over a window that is hidden or disabled opens on its own.
QWidget *TApplication::ErrorBoxParent() const
{
    if (!m_mainForm)
        return nullptr;
    QWidget *window = m_mainForm->Widget();
    return window->isVisible() && window->isEnabled() ? window : nullptr;
}

void TApplication::ComponentRemoved(TComponent *component)
{
    if (component == m_mainForm)
        m_mainForm = nullptr;
}

void TApplication::AddForm(TForm *form)
{
    if (!m_mainForm)
        m_mainForm = form;
}
