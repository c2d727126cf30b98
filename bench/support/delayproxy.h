#ifndef DELAYPROXY_H
#define DELAYPROXY_H

#include "benchclock.h"

#include <chrono>
#include <cstdint>
#include <thread>

// A link with a fixed latency, between the machine's own TCP clients and a
// TCP server on it: connections to the proxy's port on the loopback address
// are forwarded to the server's, and every chunk of bytes, in either
// direction, is held from the moment it arrives until the delay has passed,
// then sent on in the order it came. Half the round trip goes each way, as
// on a network between a display and its clients. When either side closes,
// what it sent before is still delivered, and then the other side is
// closed too.
//
// One thread of its own waits on all sockets at once and wakes when data
// arrives or the next chunk is due; the proxy stops it when it goes.
class DelayProxy
{
public:
    // Listens on 127.0.0.1 only, on a free port of the system's choosing;
    // throws std::runtime_error when it cannot.
    DelayProxy(std::uint16_t targetPort, BenchClock::duration delay);
    ~DelayProxy();

    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    std::uint16_t Port() const { return m_port; }

private:
    void Run();

    std::uint16_t m_targetPort;
    BenchClock::duration m_delay;
    int m_listener = -1;
    int m_wake = -1; // an eventfd: written once, to end the thread
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

#endif
