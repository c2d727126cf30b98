#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program that a benchmark launches, in a process group of its own, and
// ended when this goes: the whole group is told to end and the program is
// reaped, so that whatever it ran in front of (a program that a tracer
// started) ends with it.
class ChildProcess
{
public:
    // The command and its arguments; with a processor, the program and
    // everything it starts run on that one alone.
    explicit ChildProcess(const std::vector<std::string> &command, std::optional<int> processor = std::nullopt);
    ~ChildProcess();

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t Pid() const { return m_pid; }

    // The processor that launches pinned to one are put on: the first that
    // this process may run on.
    static int FirstProcessor();

private:
    pid_t m_pid = 0;
};

#endif
