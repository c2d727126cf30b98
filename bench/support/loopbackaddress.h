#ifndef LOOPBACKADDRESS_H
#define LOOPBACKADDRESS_H

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

// A port on 127.0.0.1, where the delaying proxy and its peers meet; port 0
// asks the system for a free one.
inline sockaddr_in LoopbackAddress(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

#endif
