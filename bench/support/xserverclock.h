#ifndef XSERVERCLOCK_H
#define XSERVERCLOCK_H

#include <ctime>
#include <sys/types.h>

// The CPU time of the X server that $DISPLAY names, as the kernel counts
// it: the server's process is the one at the other end of a connection's
// local socket, so this works only for a server on this machine.
class XServerClock
{
public:
    // Throws std::runtime_error where there is no server, or none local.
    XServerClock();

    pid_t Pid() const { return m_pid; }

    // User and system time of all the server's threads so far.
    double CpuSeconds() const;

private:
    pid_t m_pid = 0;
    clockid_t m_clock{};
};

#endif
