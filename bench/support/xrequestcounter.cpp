/*
 * Relays X connections between clients and the real server while counting what the clients send.
 * The constructor finds the server, binds a free display number and starts one thread, which runs
 * Serve: it polls the wake pipe, the listening socket and both sockets of every link, lets Accept
 * pair a new client with its own server connection, and lets Pass move bytes and descriptors
 * across. Only that thread changes m_links once it runs, so it reads the map without the lock;
 * changes to the map and the counts take m_mutex, because SentSoFar reads them from other threads.
 */
#include "xrequestcounter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// The most file descriptors that one message carries: the X protocol's
// extensions pass a few at a time.
constexpr std::size_t MostDescriptors = 16;

// A local X display's socket: in the abstract namespace, where xcb looks
// first, and as a file.
sockaddr_un displayAddress(int number, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // An abstract name starts with a zero byte, which the zeroed address already holds, so the
    // path is written one byte further on.
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    return address;
}

socklen_t addressLength(const sockaddr_un &address, bool abstract)
{
    // The kernel takes each byte within the length as part of an abstract name, so the length must
    // end with the path: for display 0 the path has 17 characters, which makes 18 with the leading
    // zero byte.
    const std::size_t path = std::strlen(address.sun_path + (abstract ? 1 : 0)) + (abstract ? 1 : 0);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path);
}

// The number of the display that $DISPLAY names, as xcb reads it; only a
// display on this machine's local socket has one here.
int displayNumber()
{
    char *host = nullptr;
    int display = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, nullptr) != 0;
    // xcb leaves the host empty for a name such as ":0"; a name with a host in it is refused.
    const bool local = parsed && host && host[0] == '\0';
    std::free(host);
    if (!local)
        throw std::runtime_error("the X server is not on this machine's local socket: DISPLAY is not :N");
    return display;
}

// A connection to the server's socket, or -1.
int connectTo(int number)
{
    // Each attempt gets a fresh socket, and the one that failed is closed before the next address
    // is tried.
    for (const bool abstract : {true, false}) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = displayAddress(number, abstract);
        if (connect(socket, reinterpret_cast<const sockaddr *>(&address), addressLength(address, abstract)) == 0)
            return socket;
        close(socket);
    }
    return -1;
}

} // namespace

XRequestCounter::XRequestCounter()
{
    m_server = displayNumber();
    m_listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A display number away from those that X servers take from the bottom
    // up, the first one free from there.
    for (m_number = 1000 + getpid() % 8000;; ++m_number) {
        // Process 12345 starts at 1000 + 4345 = 5345 and moves up by one for each number in use.
        // Only the abstract name is bound, so no socket file is left behind to remove.
        const sockaddr_un address = displayAddress(m_number, true);
        if (bind(m_listening, reinterpret_cast<const sockaddr *>(&address), addressLength(address, true)) == 0)
            break;
        if (errno != EADDRINUSE || m_number > 60000) {
            close(m_listening);
            throw std::runtime_error("no display to count requests on");
        }
    }
    if (listen(m_listening, 16) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(m_listening);
        throw std::runtime_error("cannot listen for X clients");
    }
    // Started last, since Serve uses the sockets and the pipe set up above.
    m_thread = std::thread([this] { Serve(); });
}

XRequestCounter::~XRequestCounter()
{
    const char stop = 0;
    // Serve ends on anything readable in the pipe, so the byte's value does not matter. The
    // sockets are closed only after the join, when the thread can no longer be using them.
    if (write(m_wake[1], &stop, 1) != 1)
        std::abort(); // the thread would never end
    m_thread.join();
    for (auto &[socket, link] : m_links)
        Close(link);
    close(m_listening);
    close(m_wake[0]);
    close(m_wake[1]);
}

XRequestCounter::Sent XRequestCounter::SentSoFar() const
{
    const std::lock_guard lock(m_mutex);
    // A link's counts move to m_closed and the link leaves the map under one hold of this lock, so
    // a client that goes away is counted once here, neither missed nor doubled.
    Sent sent = m_closed;
    for (const auto &[socket, link] : m_links) {
        sent.Requests += link.Sent.Requests();
        sent.Bytes += link.Sent.Bytes();
    }
    return sent;
}

void XRequestCounter::Serve()
{
    for (;;) {
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listening, POLLIN, 0}};
        for (const auto &[socket, link] : m_links) {
            watched.push_back({link.Client, POLLIN, 0});
            watched.push_back({link.Server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return;
        if (watched[0].revents)
            return;
        // A new client is accepted before any link is closed below, so its socket cannot take over
        // a number that this round's list still holds for an old link. It is polled from the next
        // round on.
        if (watched[1].revents)
            Accept();
        for (std::size_t i = 2; i + 1 < watched.size(); i += 2) {
            const auto found = m_links.find(watched[i].fd);
            if (found == m_links.end())
                continue;
            Link &link = found->second;
            // A hangup or an error sets revents as well; the receive in Pass then reports the end,
            // and losing either side closes both.
            const bool open = (!watched[i].revents || Pass(link.Client, link.Server, &link.Sent))
                              && (!watched[i + 1].revents || Pass(link.Server, link.Client, nullptr));
            if (!open) {
                const std::lock_guard lock(m_mutex);
                m_closed.Requests += link.Sent.Requests();
                m_closed.Bytes += link.Sent.Bytes();
                Close(link);
                m_links.erase(found);
            }
        }
    }
}

void XRequestCounter::Accept()
{
    const int client = accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    const int server = connectTo(m_server);
    if (server < 0) {
        close(client);
        return;
    }
    const std::lock_guard lock(m_mutex);
    Link &link = m_links[client];
    link.Client = client;
    link.Server = server;
}

bool XRequestCounter::Pass(int from, int to, XRequestStream *counted)
{
    std::array<std::uint8_t, 65536> data{};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * MostDescriptors)> control{};
    iovec vector{data.data(), data.size()};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t received = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (received <= 0)
        return false;
    if (counted) {
        // Counted before it is passed on, so that a client which has the server's answer to a
        // request finds that request in the count.
        const std::lock_guard lock(m_mutex);
        counted->Feed(data.data(), static_cast<std::size_t>(received));
    }
    // The descriptors go on with the first of the bytes they came with, as
    // the receiver expects them.
    std::vector<int> descriptors;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            // cmsg_len covers the control header too: with a 16-byte header, a length of 24 leaves
            // 8 bytes, two descriptors. They are copied out because the control buffer is filled
            // anew for sending.
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const auto *first = reinterpret_cast<const int *>(CMSG_DATA(header));
            descriptors.insert(descriptors.end(), first, first + count);
        }
    }
    message.msg_controllen = 0;
    message.msg_control = nullptr;
    if (!descriptors.empty()) {
        message.msg_control = control.data();
        message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
    }
    std::size_t sent = 0;
    bool passed = true;
    while (passed && sent < static_cast<std::size_t>(received)) {
        vector = {data.data() + sent, static_cast<std::size_t>(received) - sent};
        // With MSG_NOSIGNAL a peer that is gone makes the call fail instead of raising SIGPIPE,
        // which would end the process by default.
        const ssize_t written = sendmsg(to, &message, MSG_NOSIGNAL);
        passed = written > 0;
        sent += passed ? static_cast<std::size_t>(written) : 0;
        // A stream socket may take only part of the data; the rest must go without the
        // descriptors, or the receiver would get them twice.
        message.msg_control = nullptr;
        message.msg_controllen = 0;
    }
    // Receiving made copies in this process; the receiver gets its own, so these are closed
    // whether or not the sending worked.
    for (const int descriptor : descriptors)
        close(descriptor);
    return passed;
}

void XRequestCounter::Close(Link &link)
{
    close(link.Client);
    close(link.Server);
}
