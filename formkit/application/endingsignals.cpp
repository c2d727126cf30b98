#include "formkit/application/endingsignals.h"

#include <QSocketNotifier>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::array<int, 2> EndingSignals = {SIGTERM, SIGINT};
constexpr std::array<const char *, 2> EndingSignalNames = {"SIGTERM", "SIGINT"};
// What the kernel sends once the deadline has passed: a real-time signal,
// which no one sends by hand the way SIGALRM is sent (an alarm, `timeout
// -s ALRM`), so that every signal of the usual set that the program does not
// answer keeps its default effect.
int deadlineSignal()
{
    return SIGRTMIN;
}

// What the handlers share with the object. A signal handler reads nothing
// else, and only lock-free atomics and what was written before they ran.
std::atomic<int> signalEventFd{-1};
// The signal that asked for the end, 0 until one did.
std::atomic<int> endingSignal{0};
std::atomic<bool> deadlineReady{false};
timer_t deadlineTimer{};
itimerspec deadlineSpec{};
// Whether the deadline's signal was ignored when the program started: one
// sent by hand then stays ignored.
std::atomic<bool> deadlineSignalIgnored{false};

// The lines are written from a signal handler, which may not format text
// nor go through Qt's logging: they are made beforehand, one per signal.
struct Line
{
    std::array<char, 256> Text{};
    size_t Length = 0;
};
std::array<Line, EndingSignals.size()> lines;

void makeLines(const QString &programName, std::chrono::milliseconds deadline)
{
    const QByteArray name = programName.toLocal8Bit();
    for (size_t i = 0; i < EndingSignals.size(); ++i) {
        Line &line = lines[i];
        const int length = std::snprintf(line.Text.data(), line.Text.size(),
                                         "%s: %s did not end the program in order within %lld ms; it ends at once.\n",
                                         name.constData(), EndingSignalNames[i],
                                         static_cast<long long>(deadline.count()));
        line.Length = length < 0 ? 0 : std::min(static_cast<size_t>(length), line.Text.size() - 1);
    }
}

const Line *lineFor(int signal)
{
    for (size_t i = 0; i < EndingSignals.size(); ++i) {
        if (EndingSignals[i] == signal)
            return &lines[i];
    }
    return nullptr;
}

void onEndingSignal(int signal)
{
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    int none = 0;
    if (endingSignal.compare_exchange_strong(none, signal) && deadlineReady.load())
        timer_settime(deadlineTimer, 0, &deadlineSpec, nullptr);
    // Any count says "end"; when the counter is full it has been said
    // already.
    const eventfd_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalEventFd.load(), &one, sizeof one);
    errno = savedErrno;
}

// Ends the process by "signal" as if it had never been caught.
[[noreturn]] void endBy(int signal)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    _exit(128 + signal); // not reached: the signal's default effect ends the process
}

// The orderly end did not come in time: the process ends as the signal
// would have ended it uncaught, so that whoever sent it sees it did.
void onDeadline(int signal, siginfo_t *info, void *)
{
    if (info->si_code != SI_TIMER) {
        // Sent by hand: it has the effect it would have had without us.
        if (!deadlineSignalIgnored.load())
            endBy(signal);
        return;
    }
    const int ending = endingSignal.load();
    if (ending == 0)
        return; // one that fired as the end was over
    if (const Line *line = lineFor(ending)) [[maybe_unused]]
        const ssize_t written = ::write(STDERR_FILENO, line->Text.data(), line->Length);
    endBy(ending);
}

bool isOurs(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onEndingSignal;
}

void armDeadlineTimer(std::chrono::milliseconds deadline)
{
    // Stays installed for the process's life: a deadline signal that was
    // already under way as the end completed finds it, and does nothing.
    struct sigaction action = {};
    action.sa_sigaction = onDeadline;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    if (::sigaction(deadlineSignal(), &action, &previous) != 0)
        return;
    deadlineSignalIgnored.store(previous.sa_handler == SIG_IGN);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = deadlineSignal();
    if (timer_create(CLOCK_MONOTONIC, &event, &deadlineTimer) != 0)
        return; // the loop alone answers the signals
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
    deadlineSpec = {};
    deadlineSpec.it_value.tv_sec = static_cast<time_t>(seconds.count());
    deadlineSpec.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(deadline - seconds).count());
    deadlineReady.store(true);
}

} // namespace

TEndingSignals::TEndingSignals(const QString &programName, std::function<void()> endInOrder,
                               std::chrono::milliseconds deadline)
    : m_endInOrder(std::move(endInOrder))
{
    makeLines(programName, deadline);
    armDeadlineTimer(deadline);
    Install();
}

TEndingSignals::~TEndingSignals()
{
    RestoreDefaultEffect();
    if (deadlineReady.exchange(false))
        timer_delete(deadlineTimer);
    endingSignal.store(0);
    signalEventFd.store(-1);
    m_notifier.reset();
    if (m_eventFd >= 0)
        ::close(m_eventFd);
    m_eventFd = -1;
}

// A signal handler may do next to nothing, so it only counts on an event
// descriptor (a single descriptor, where a limit on them is tight); the event
// loop reads it like any other input and ends in its own time.
void TEndingSignals::Install()
{
    m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_eventFd < 0)
        return; // the signals keep their default effect: they end the process at once
    signalEventFd.store(m_eventFd);

    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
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

// A count written before the notifier existed is read at the loop's first
// turn: the event descriptor stays readable until it is read.
void TEndingSignals::ListenInEventLoop()
{
    if (m_eventFd < 0 || m_notifier)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_eventFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { SignalReceived(); });
}

void TEndingSignals::RestoreDefaultEffect()
{
    for (const int signal : EndingSignals) {
        if (isOurs(signal))
            std::signal(signal, SIG_DFL);
    }
    m_notifier.reset();
}

void TEndingSignals::SignalReceived()
{
    // Several signals end the program once: one read takes them all.
    eventfd_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_eventFd, &count, sizeof count);
    m_endInOrder();
}
