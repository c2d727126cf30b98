#include "application.h"
#include "commandline.h"
#include "exceptionsink.h"
#include "logging.h"
#include "projectinfo.h"
#include "sessionbus.h"
#include "synchronizer.h"
#include "taskbarprogress.h"
#include "thread.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

TApplication *Application = nullptr;

namespace {

const QString IconResource = QStringLiteral(":/icons/MAINICON.xpm");
// Other sizes of the same icon that the program compiles in beside it, named
// MAINICON-<size>.png: the window manager and the task bar pick the one that
// fits, so the icon stays sharp at any density.
const QString IconSizesFolder = QStringLiteral(":/icons");
const QString IconSizesPrefix = QStringLiteral("MAINICON-");
const QString IconSizesSuffix = QStringLiteral(".png");

// Long enough for a worker to notice the end between two of its steps.
// (A step's pause ends at once when the dialog goes, or Terminated is set.)
constexpr std::chrono::seconds ThreadShutdownTimeout{2};

// The signals that end a desktop session's programs and a terminal's.
constexpr int EndingSignals[] = {SIGTERM, SIGINT};

// Where the signal handler writes; -1 while no application listens.
std::atomic<int> signalWriteSocket{-1};

void wakeEventLoopOnSignal(int)
{
    // Only async-signal-safe calls here. One byte is enough to say "end";
    // when the socket is full it has been said already.
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteSocket.load(), &byte, 1);
    errno = savedErrno;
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

QStringList ArgumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Answers --help, --version and a wrong command line, and ends the program
// there, as Qt's own parser does: nothing has been made yet that would need
// an orderly end, and no display is needed for the answer.
void AnswerCommandLine(int argc, char **argv)
{
    const TCommandLine commandLine(ArgumentsOf(argc, argv));
    if (commandLine.Request() != TCommandLine::TRequest::Answer)
        return;
    std::fputs(commandLine.Output().toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.Errors().toLocal8Bit().constData(), stderr);
    std::exit(commandLine.ExitStatus());
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : TComponent(nullptr), MainForm([this] { return m_mainForm; }),
      Title([this] { return m_title; }, [this](const QString &title) { m_title = title; }), m_argc(argc),
      m_argv(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // From here a second signal has its default effect: it ends the process
    // at once, should the teardown itself get stuck.
    RemoveSignalHandlers();
    const bool threadsEnded = EndThreads();
    InstallExceptionSink(nullptr);
    if (!threadsEnded) {
        AbandonToRunningThreads();
        return;
    }
    DestroyComponents();
    TTaskBarProgress::Instance().Close();
    m_synchronizerTarget.reset();
    m_app.reset();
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
        QObject *SynchronizerTarget = nullptr;
    };
    static Abandoned *const abandoned = new Abandoned;
    abandoned->Forms = ReleaseComponents();
    abandoned->App = m_app.release();
    abandoned->SynchronizerTarget = m_synchronizerTarget.release();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (m_app)
        return;
    AnswerCommandLine(m_argc, m_argv);
    // Before Qt's first thread: the environment is changed here or not at all.
    SessionBus::KeepFromAutolaunching();
    // Before Qt makes any window, so that each carries the name that matches
    // it to the program's desktop entry (Wayland's app ID, the task bar's).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ProjectInfo::ApplicationId));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProjectInfo::Version));
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    // The main form's close ends the program, not the last window's.
    m_app->setQuitOnLastWindowClosed(false);
    m_title = QCoreApplication::applicationName();
    QApplication::setWindowIcon(ApplicationIcon());
    m_synchronizerTarget = std::make_unique<QObject>();
    TSynchronizer::Instance().Open(m_synchronizerTarget.get());
    TTaskBarProgress::Instance().Open();
    InstallExceptionSink([this](std::exception_ptr error) { HandleException(error); });
    InstallSignalHandlers();
}

void TApplication::Run()
{
    if (!m_app || !m_mainForm)
        return;
    m_mainForm->Show();
    QApplication::exec();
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
    QMessageBox box(QMessageBox::Critical, m_title, E.Message, QMessageBox::Ok);
    box.exec();
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &exception) {
            ShowException(exception);
        } catch (const std::exception &exception) {
            ShowException(Exception(QString::fromLocal8Bit(exception.what())));
        } catch (...) {
            ShowException(Exception(QString()));
        }
    } catch (...) {
        // Not even the error box could be shown; the event loop goes on.
    }
}

void TApplication::RunGuarded(const std::function<void()> &handler) noexcept
{
    ::RunGuarded(handler);
}

// A signal handler may do next to nothing, so it only writes to a socket; the
// event loop reads it like any other input and ends in its own time.
void TApplication::InstallSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_signalSockets) != 0)
        return; // the signals keep their default effect: they end the process at once
    signalWriteSocket.store(m_signalSockets[0]);
    m_signalNotifier = std::make_unique<QSocketNotifier>(m_signalSockets[1], QSocketNotifier::Read);
    QObject::connect(m_signalNotifier.get(), &QSocketNotifier::activated, m_signalNotifier.get(),
                     [this] { SignalReceived(); });

    struct sigaction action = {};
    action.sa_handler = wakeEventLoopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndingSignals) {
        // A signal that the program was started to ignore (nohup, a
        // background job) stays ignored.
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void TApplication::RemoveSignalHandlers()
{
    if (!m_signalNotifier)
        return;
    for (const int signal : EndingSignals) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == wakeEventLoopOnSignal)
            std::signal(signal, SIG_DFL);
    }
    signalWriteSocket.store(-1);
    m_signalNotifier.reset();
    for (int &socket : m_signalSockets) {
        ::close(socket);
        socket = -1;
    }
}

void TApplication::SignalReceived()
{
    char bytes[16];
    while (::read(m_signalSockets[1], bytes, sizeof bytes) > 0) {
        // Several signals end the program once.
    }
    Terminate();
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
