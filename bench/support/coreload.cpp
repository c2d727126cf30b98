/*
 * Spawns a second copy of the running executable that spins until the destructor kills it.
 */
#include "coreload.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr std::string_view BurnArgument = "--burn-a-core";

[[noreturn]] void burn()
{
    // Volatile makes each increment a real memory access, which the compiler may not drop.
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

} // namespace

CoreLoad::CoreLoad()
{
    std::string name = "core-load";
    std::string argument(BurnArgument);
    char *arguments[] = {name.data(), argument.data(), nullptr};
    // A throw here skips the destructor, so kill never runs without a started child.
    if (posix_spawn(&m_pid, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0)
        throw std::runtime_error("cannot start the load on the other core");
}

CoreLoad::~CoreLoad()
{
    kill(m_pid, SIGKILL);
    // Reaps the killed child, which would otherwise remain a zombie.
    waitpid(m_pid, nullptr, 0);
}

void CoreLoad::BurnIfAsked(int argc, char **argv)
{
    if (argc > 1 && argv[1] == BurnArgument)
        burn();
}
