// Leaves through exit() from a synchronized call, that is from inside the
// event loop while the worker waits for that call to return: the way Qt's
// X11 plugin ends a program whose display has gone. The process must end,
// with exit()'s status, even though a thread still waits.

#include "testprograminfo.h"

#include "formkit/application/application.h"
#include "formkit/threads/thread.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

class TExitingThread : public TThread
{
public:
    TExitingThread() : TThread(true) {}

protected:
    void Execute() override
    {
        Synchronize([] { std::exit(3); }); // NOLINT(concurrency-mt-unsafe): the fault this program is for
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv, TestProgramInfo());
    Application->Initialize();
    auto *thread = new TExitingThread; // frees itself
    thread->FreeOnTerminate = true;
    thread->Resume();
    QCoreApplication::exec();
    return EXIT_SUCCESS;
}
