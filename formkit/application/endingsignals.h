#ifndef FORMKIT_ENDINGSIGNALS_H
#define FORMKIT_ENDINGSIGNALS_H

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT, the ways a desktop session and a terminal end a
// program. The first one asks the event loop for an orderly end; if that end
// is not over within the deadline (the GUI thread is stuck where the loop
// cannot answer, or the teardown itself is), the process is ended at once
// by that signal, as if it had never been caught, after one line on stderr.
//
// The deadline is a timer of the kernel's, armed by the handler itself: no
// thread has to exist to watch it, which matters where no thread can be had
// (a process limit), and nothing polls. It signals with a real-time signal,
// which the program takes only from its timer: sent by hand, it ends the
// process as it would have without the program's handler, and every other
// signal (SIGALRM, SIGHUP, SIGQUIT, ...) keeps its default effect.
//
// The signals are caught from the moment the object is made, which may be
// before Qt's application exists: a signal that comes while start-up waits
// (for a display, for a session bus) is answered by the deadline, and by the
// event loop once it runs and listens.
//
// A signal that the process was started to ignore stays ignored. One at a
// time, on the GUI thread.
class TEndingSignals
{
public:
    // "programName" starts the line on stderr; "endInOrder" runs in the
    // event loop.
    TEndingSignals(const QString &programName, std::function<void()> endInOrder, std::chrono::milliseconds deadline);
    // Disarms the deadline: the orderly end is over.
    ~TEndingSignals();

    TEndingSignals(const TEndingSignals &) = delete;
    TEndingSignals &operator=(const TEndingSignals &) = delete;

    // Once a QCoreApplication exists: the event loop answers the signals,
    // those that came before too.
    void ListenInEventLoop();

    // From here a further signal has its default effect, ending the process
    // at once, and none reaches the event loop; a deadline already running
    // stays armed.
    void RestoreDefaultEffect();

private:
    void Install();
    void SignalReceived();

    std::function<void()> m_endInOrder;
    // What carries a signal from its handler into the event loop: the
    // handler counts on it, the notifier reads it.
    int m_eventFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

#endif
