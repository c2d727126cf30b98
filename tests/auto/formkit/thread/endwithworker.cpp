// A program that ends while a worker still runs and reaches its form. With
// "polls" the worker only watches Terminated, as a worker busy in a long
// step does between its parts; with "pauses" it waits while its form is
// shown, deaf to the stop request, as a pause that watches a form alone
// does; with "ignores" it never looks, and touches the form after the
// application object is gone. Prints what the worker saw, for
// tst_threadends to check.

#include "testprograminfo.h"

#include "formkit/application/application.h"
#include "formkit/forms/form.h"
#include "formkit/threads/thread.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Longer than the application waits for its workers at the end.
constexpr auto LongerThanTheEndWaits = 4s;

void say(const char *what)
{
    std::printf("worker: %s\n", what);
    std::fflush(stdout);
}

class TBusyThread : public TThread
{
public:
    enum class TWay { Polls, Pauses, Ignores };

    TBusyThread(TForm &form, TWay way) : TThread(true), m_form(form), m_way(way) {}

protected:
    void Execute() override
    {
        if (m_way == TWay::Pauses ? PauseWhileShown() : BusyUntilTold())
            return;
        // Freed by now, this read is what a memory checker catches.
        std::printf("worker: form '%s' still there\n", qPrintable(m_form.Name.Value()));
        std::fflush(stdout);
    }

private:
    // True if the pause ended because the form was hidden.
    bool PauseWhileShown()
    {
        m_form.WaitWhileVisible(LongerThanTheEndWaits);
        if (m_form.Visible)
            return false;
        say("its form was hidden");
        return true;
    }

    // True if it stopped when told to.
    bool BusyUntilTold()
    {
        const auto until = std::chrono::steady_clock::now() + LongerThanTheEndWaits;
        while (std::chrono::steady_clock::now() < until) {
            if (m_way == TWay::Polls && Terminated) {
                say("told to stop");
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    TForm &m_form;
    TWay m_way;
};

} // namespace

int main(int argc, char *argv[])
{
    const char *const way = argc > 1 ? argv[1] : "";
    const TBusyThread::TWay busy = std::strcmp(way, "polls") == 0    ? TBusyThread::TWay::Polls
                                   : std::strcmp(way, "pauses") == 0 ? TBusyThread::TWay::Pauses
                                                                     : TBusyThread::TWay::Ignores;
    {
        // The mode is this program's own, not an option for the application.
        int applicationArgc = 1;
        TApplication application(applicationArgc, argv, TestProgramInfo());
        Application->Initialize();
        auto *form = new TForm(Application); // owned by the application
        form->Name = QStringLiteral("Busy");
        form->Show(); // as a run's dialog is
        auto *thread = new TBusyThread(*form, busy); // frees itself
        thread->FreeOnTerminate = true;
        thread->Resume();
        QTimer::singleShot(100, qApp, [] { Application->Terminate(); });
        QCoreApplication::exec();
    }
    std::printf("application: gone\n");
    std::fflush(stdout);
    // The worker may still run: wait for it, as the process's end could
    // otherwise come before its touch.
    return TThread::WaitForAll(10s) ? 0 : 1;
}
