// A program that ends while a worker still runs and reaches its form. With
// "polls" the worker only watches Terminated, as a worker busy in a long
// step does between its parts; with "ignores" it never looks, and touches
// the form after the application object is gone. Prints what the worker
// saw, for tst_threadends to check.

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

class TBusyThread : public TThread
{
public:
    TBusyThread(TForm &form, bool watchesTerminated) : TThread(true), m_form(form), m_watches(watchesTerminated) {}

protected:
    void Execute() override
    {
        // Longer than the application waits for its workers at the end.
        const auto until = std::chrono::steady_clock::now() + 4s;
        while (std::chrono::steady_clock::now() < until) {
            if (m_watches && Terminated) {
                std::printf("worker: told to stop\n");
                std::fflush(stdout);
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
        // Freed by now, this read is what a memory checker catches.
        std::printf("worker: form '%s' still there\n", qPrintable(m_form.Name.Value()));
        std::fflush(stdout);
    }

private:
    TForm &m_form;
    bool m_watches;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool polls = argc > 1 && std::strcmp(argv[1], "polls") == 0;
    {
        // The mode is this program's own, not an option for the application.
        int applicationArgc = 1;
        TApplication application(applicationArgc, argv);
        Application->Initialize();
        auto *form = new TForm(Application); // owned by the application
        form->Name = QStringLiteral("Busy");
        auto *thread = new TBusyThread(*form, polls); // frees itself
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
