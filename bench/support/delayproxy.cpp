#include "delayproxy.h"
#include "loopbackaddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <exception>
#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// As much as one read takes from a socket; an X client's requests and the
// server's answers come in chunks far smaller.
constexpr std::size_t ReadSize = std::size_t{64} * 1024;

struct Chunk
{
    BenchClock::time_point Due;
    std::vector<char> Bytes;
    std::size_t Sent = 0;
};

// One direction of a link: what came from one socket and waits to go out of
// the other.
struct Way
{
    std::deque<Chunk> Held;
    bool Ended = false; // its sender has closed
    bool Blocked = false; // its receiver takes no more until it says so
};

// A client's connection and the proxy's own to the server, which close
// together.
struct Link
{
    int Client;
    int Server;
    Way Up; // client to server
    Way Down; // server to client
    bool Broken = false;

    Link(int client, int server) : Client(client), Server(server) {}
    ~Link()
    {
        close(Client);
        close(Server);
    }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    // Over once a side has closed and all it sent before has gone on.
    bool Over() const { return Broken || (Up.Ended && Up.Held.empty()) || (Down.Ended && Down.Held.empty()); }
};

std::runtime_error systemError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::generic_category().message(errno));
}

// Every byte goes out as soon as it is due, as an X client's do.
void sendAtOnce(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int listenOnLoopback(std::uint16_t &port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        throw systemError("no socket for the proxy");
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(listener, 16) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        const std::runtime_error error = systemError("the proxy cannot listen on the loopback address");
        close(listener);
        throw error;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// The server's side of a new link, or nothing when it does not answer.
std::optional<int> connectTo(std::uint16_t port)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return std::nullopt;
    const sockaddr_in address = LoopbackAddress(port);
    // On the loopback address a connection is made or refused at once.
    if (connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(server);
        return std::nullopt;
    }
    if (fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK) != 0) {
        close(server);
        return std::nullopt;
    }
    sendAtOnce(server);
    return server;
}

// What a socket waits for: data from its peer while it has not closed, and
// room to write while a chunk due for it could not go.
pollfd watchOf(int socket, const Way &from, const Way &to)
{
    const short events = static_cast<short>((from.Ended ? 0 : POLLIN) | (to.Blocked ? POLLOUT : 0));
    // A socket with nothing to wait for is left out: a closed peer would
    // report its hang-up again and again.
    return {events ? socket : -1, events, 0};
}

// Takes what has arrived on a socket and holds it until it is due.
void receive(int socket, Way &way, BenchClock::time_point due, bool &broken)
{
    Chunk chunk{due, std::vector<char>(ReadSize)};
    const ssize_t count = read(socket, chunk.Bytes.data(), chunk.Bytes.size());
    if (count > 0) {
        chunk.Bytes.resize(static_cast<std::size_t>(count));
        way.Held.push_back(std::move(chunk));
    } else if (count == 0) {
        way.Ended = true;
    } else if (errno != EAGAIN && errno != EINTR) {
        broken = true;
    }
}

// Sends on what is due, oldest first, as far as the socket takes it.
void deliver(int socket, Way &way, BenchClock::time_point now, bool &broken)
{
    while (!way.Blocked && !way.Held.empty() && way.Held.front().Due <= now) {
        Chunk &chunk = way.Held.front();
        const ssize_t count = send(socket, chunk.Bytes.data() + chunk.Sent, chunk.Bytes.size() - chunk.Sent,
                                   MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EAGAIN)
                way.Blocked = true;
            else if (errno != EINTR)
                broken = true;
            if (broken)
                return;
            continue;
        }
        chunk.Sent += static_cast<std::size_t>(count);
        if (chunk.Sent == chunk.Bytes.size())
            way.Held.pop_front();
    }
}

// When the next held chunk is due, of those that can go.
std::optional<BenchClock::time_point> nextDue(const std::list<Link> &links)
{
    std::optional<BenchClock::time_point> next;
    for (const Link &link : links) {
        for (const Way *way : {&link.Up, &link.Down}) {
            if (!way->Blocked && !way->Held.empty() && (!next || way->Held.front().Due < *next))
                next = way->Held.front().Due;
        }
    }
    return next;
}

timespec timeUntil(BenchClock::time_point due, BenchClock::time_point now)
{
    const auto left = std::max(std::chrono::nanoseconds(0), std::chrono::nanoseconds(due - now));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
}

void handle(Link &link, pollfd client, pollfd server, BenchClock::duration delay)
{
    const BenchClock::time_point arrived = BenchClock::now();
    if (client.revents & POLLOUT)
        link.Down.Blocked = false;
    if (server.revents & POLLOUT)
        link.Up.Blocked = false;
    if (client.revents & (POLLIN | POLLHUP | POLLERR))
        receive(link.Client, link.Up, arrived + delay, link.Broken);
    if (server.revents & (POLLIN | POLLHUP | POLLERR))
        receive(link.Server, link.Down, arrived + delay, link.Broken);
}

} // namespace

DelayProxy::DelayProxy(std::uint16_t targetPort, BenchClock::duration delay) : m_targetPort(targetPort), m_delay(delay)
{
    m_wake = eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0)
        throw systemError("no eventfd for the proxy");
    try {
        m_listener = listenOnLoopback(m_port);
    } catch (...) {
        close(m_wake);
        throw;
    }
    m_thread = std::thread([this] { Run(); });
}

DelayProxy::~DelayProxy()
{
    const std::uint64_t one = 1;
    if (write(m_wake, &one, sizeof one) != sizeof one)
        std::terminate(); // the thread could not be stopped; nothing may outlive the proxy
    m_thread.join();
    close(m_listener);
    close(m_wake);
}

void DelayProxy::Run()
{
    std::list<Link> links;
    std::vector<pollfd> watched;
    for (;;) {
        watched.assign({{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}});
        for (const Link &link : links) {
            watched.push_back(watchOf(link.Client, link.Up, link.Down));
            watched.push_back(watchOf(link.Server, link.Down, link.Up));
        }
        const std::optional<BenchClock::time_point> due = nextDue(links);
        const timespec timeout = due ? timeUntil(*due, BenchClock::now()) : timespec{};
        if (ppoll(watched.data(), watched.size(), due ? &timeout : nullptr, nullptr) < 0 && errno != EINTR)
            return;
        if (watched[0].revents)
            return;

        std::size_t index = 2;
        for (Link &link : links) {
            handle(link, watched[index], watched[index + 1], m_delay);
            index += 2;
        }
        const BenchClock::time_point now = BenchClock::now();
        for (Link &link : links) {
            deliver(link.Server, link.Up, now, link.Broken);
            deliver(link.Client, link.Down, now, link.Broken);
        }
        links.remove_if([](const Link &link) { return link.Over(); });

        if (watched[1].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                continue;
            sendAtOnce(client);
            if (const std::optional<int> server = connectTo(m_targetPort))
                links.emplace_back(client, *server);
            else
                close(client); // the client sees its connection closed, as with no server at all
        }
    }
}
