#include "formkit/application/qtthreadpool.h"

#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>

namespace {

// A thread that was made runs long before this on any machine; only one
// that the system refused never does.
constexpr std::chrono::seconds ThreadStartTimeout{5};

} // namespace

// The pool would start a thread for each processor, each with an event
// descriptor and a memory arena of its own, for a few images of a dialog's
// size: one does that work as well, and leaves the descriptors and the
// address space to the rest of the program.
//
// Where the pool cannot start a thread (the address space used up, under
// ulimit -v), Qt does not notice: the fill that asked for it waits for it
// forever, and the program with it. So the one thread is started here,
// where a refusal can be told, and never let go, so that no later paint has
// to ask the system for one.
bool QtThreadPool::Prepare()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    // Shared with the task, which runs only where the thread was made, and
    // then perhaps after the wait has given up.
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    pool->start([started] { started->set_value(); });
    return running.wait_for(ThreadStartTimeout) == std::future_status::ready;
}
