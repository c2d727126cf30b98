/*
 * Finds the X server's process through a short-lived connection and reads that process's CPU
 * clock. The constructor keeps the process id and clock id, so later readings need no connection
 * and put no work on the server; the difference between two readings is the CPU time spent between
 * them.
 */
#include "xserverclock.h"

#include <xcb/xcb.h>

#include <memory>
#include <stdexcept>
#include <sys/socket.h>

namespace {

struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// The process that listens on the server's socket: the credentials of a
// local stream socket's peer are those it had when it listened.
pid_t serverPid()
{
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    // A failed connection is still an object to release, which the unique_ptr does on the throw as
    // well.
    if (xcb_connection_has_error(connection.get()))
        throw std::runtime_error("no X server: set DISPLAY");
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(connection.get()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
        || peer.pid <= 0)
        throw std::runtime_error("the X server is not on this machine: its process cannot be measured");
    return peer.pid;
}

} // namespace

XServerClock::XServerClock() : m_pid(serverPid())
{
    if (clock_getcpuclockid(m_pid, &m_clock) != 0)
        throw std::runtime_error("cannot read the X server's CPU time");
}

double XServerClock::CpuSeconds() const
{
    timespec now{};
    if (clock_gettime(m_clock, &now) != 0)
        throw std::runtime_error("the X server is gone");
    // 12 s and 500000000 ns give 12.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
