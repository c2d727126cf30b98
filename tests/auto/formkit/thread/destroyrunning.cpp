// Deletes a thread whose Execute still runs, a fault of its owner's: the
// layer must stop the program with a message instead of joining a body
// whose members are gone.

#include "formkit/threads/thread.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> running{false};

class TLongThread : public TThread
{
public:
    TLongThread() : TThread(true) {}

protected:
    void Execute() override
    {
        running.store(true);
        while (!Terminated)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

} // namespace

int main()
{
    auto *thread = new TLongThread; // owned here, and wrongly deleted below
    thread->Resume();
    while (!running.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete thread;
    return 0;
}
