/*
 * Launches a program as the leader of its own process group, optionally on one processor, and ends
 * the group with the object. Two scoped helpers prepare the launch: one narrows the calling
 * thread's processors, the other holds the spawn attributes. Both are undone when the constructor
 * ends, by which time the child has inherited what it needs.
 */
#include "childprocess.h"

#include <csignal>
#include <cstddef>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char **environ;

namespace {

// The calling thread's processors, narrowed to one for as long as this
// lives: a spawned process takes them from the thread that spawns it, and
// the benchmark's other threads keep theirs.
class PinnedThread
{
public:
    explicit PinnedThread(std::optional<int> processor)
    {
        if (!processor)
            return;
        // Process id 0 means the calling thread alone.
        if (sched_getaffinity(0, sizeof m_saved, &m_saved) != 0)
            throw std::runtime_error("cannot read the processors this thread runs on");
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<std::size_t>(*processor), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            throw std::runtime_error("cannot pin this thread to processor " + std::to_string(*processor));
        m_pinned = true;
    }
    ~PinnedThread()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_saved, &m_saved);
    }
    PinnedThread(const PinnedThread &) = delete;
    PinnedThread &operator=(const PinnedThread &) = delete;

private:
    cpu_set_t m_saved{};
    bool m_pinned = false;
};

// posix_spawn's attributes, released when this goes.
class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's group id its own pid, which lets the destructor address the
        // group as -m_pid.
        posix_spawnattr_setpgroup(&m_attributes, 0);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;

    const posix_spawnattr_t *Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
};

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &command, std::optional<int> processor)
{
    // The argument array takes pointers to non-const characters, so they point into a copy that
    // outlives the spawn call.
    std::vector<std::string> owned = command;
    std::vector<char *> arguments;
    arguments.reserve(owned.size() + 1);
    for (std::string &argument : owned)
        arguments.push_back(argument.data());
    // The array must end in a null pointer: a command of two strings gives three entries.
    arguments.push_back(nullptr);
    // Must come before the spawn, because the child takes over the mask this thread has at that
    // moment.
    const PinnedThread pinned(processor);
    const SpawnAttributes attributes;
    // The empty check comes first, as arguments[0] would then be null. When this throws, the
    // destructor does not run, so no signal goes out with m_pid still 0.
    if (owned.empty() || posix_spawnp(&m_pid, arguments[0], nullptr, attributes.Get(), arguments.data(), environ) != 0)
        throw std::runtime_error("cannot launch " + (owned.empty() ? std::string("nothing") : owned[0]));
}

ChildProcess::~ChildProcess()
{
    kill(-m_pid, SIGTERM);
    // Blocks until the program itself has ended; others in its group are signalled but not waited
    // for.
    waitpid(m_pid, nullptr, 0);
}

int ChildProcess::FirstProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        // The lowest number wins: a process allowed on 2 and 3 gets 2.
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                return static_cast<int>(cpu);
        }
    }
    throw std::runtime_error("no processor to run on");
}
