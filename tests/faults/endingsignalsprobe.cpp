// The application object alone, told to end by a signal in a state that the
// argument names:
//   answering      the event loop runs and answers;
//   blocked        the GUI thread is stuck before the loop can answer, as
//                  inside Qt's accessibility bridge on a bus that never
//                  replies;
//   stuck-teardown the loop answers, but the end after it does not come.
// It prints "ready" once the state is reached.

#include "testprograminfo.h"

#include "formkit/application/application.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

void stayStuck()
{
    std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

int main(int argc, char *argv[])
{
    const char *state = argc > 1 ? argv[1] : "";
    int applicationArgc = 1;
    TApplication application(applicationArgc, argv, TestProgramInfo());
    Application->Initialize();
    if (std::strcmp(state, "blocked") == 0) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            ready();
            stayStuck();
        });
    } else {
        QTimer::singleShot(0, QCoreApplication::instance(), ready);
    }
    QApplication::exec();
    if (std::strcmp(state, "stuck-teardown") == 0)
        stayStuck();
    return 0;
}
