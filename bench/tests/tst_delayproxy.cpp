// The delaying proxy of the remote benchmark, on the loopback address with
// no display: the test is both the client and the server behind the proxy,
// and sees each byte leave one and reach the other.

#include "support/delayproxy.h"
#include "support/loopbackaddress.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Long enough that nothing the test waits for can take it, short enough to
// end a test whose proxy holds data forever.
constexpr int PatienceMs = 5000;

// A socket of the test's own, closed when it goes.
struct Socket
{
    int Fd = -1;

    explicit Socket(int fd) : Fd(fd) {}
    ~Socket() { Close(); }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    void Close()
    {
        if (Fd >= 0)
            close(Fd);
        Fd = -1;
    }
};

int listenOnLoopback(std::uint16_t &port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(listener, 4) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

int connectTo(std::uint16_t port)
{
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(client);
        return -1;
    }
    return client;
}

bool readable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, PatienceMs) == 1;
}

// Reads until `size` bytes have come or the peer has closed.
std::string readUpTo(int fd, std::size_t size)
{
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < size && readable(fd)) {
        const ssize_t count = read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

void writeAll(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += static_cast<std::size_t>(count);
    }
}

// Whether the peer has closed: the next read finds the end of the stream.
bool closedByPeer(int fd)
{
    char byte = 0;
    return readable(fd) && read(fd, &byte, 1) == 0;
}

// Different bytes at every offset, so that a chunk lost, doubled or sent out
// of turn shows.
std::string pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed) * 13 + i / 251) & 0xff);
    return bytes;
}

double millisecondsSince(BenchClock::time_point from)
{
    return Milliseconds(BenchClock::now() - from);
}

} // namespace

class TestDelayProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void delaysEachWay_data();
    void delaysEachWay();
    void delaysChunksInFlightTogether();
    void keepsBytesAndOrder_data();
    void keepsBytesAndOrder();
    void closedSideClosesTheOther_data();
    void closedSideClosesTheOther();
    void refusedServerClosesTheClient();

private:
    // The server behind the proxy, the client in front of it, and the
    // server's end of the link the proxy made.
    void Connect(BenchClock::duration delay);

    std::unique_ptr<Socket> m_listener;
    std::uint16_t m_serverPort = 0;
    std::unique_ptr<DelayProxy> m_proxy;
    std::unique_ptr<Socket> m_client;
    std::unique_ptr<Socket> m_server;
};

void TestDelayProxy::init()
{
    m_listener = std::make_unique<Socket>(listenOnLoopback(m_serverPort));
    QVERIFY(m_listener->Fd >= 0);
}

void TestDelayProxy::cleanup()
{
    m_client.reset();
    m_server.reset();
    m_proxy.reset();
    m_listener.reset();
}

void TestDelayProxy::Connect(BenchClock::duration delay)
{
    m_proxy = std::make_unique<DelayProxy>(m_serverPort, delay);
    m_client = std::make_unique<Socket>(connectTo(m_proxy->Port()));
    QVERIFY(m_client->Fd >= 0);
    QVERIFY(readable(m_listener->Fd));
    m_server = std::make_unique<Socket>(accept(m_listener->Fd, nullptr, nullptr));
    QVERIFY(m_server->Fd >= 0);
}

void TestDelayProxy::delaysEachWay_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("none") << 0;
    QTest::newRow("10 ms, half of a 20 ms round trip") << 10;
    QTest::newRow("40 ms") << 40;
}

// A message and its answer each take at least the delay, and the answer
// comes back after both ways' delays, as on a link with that latency.
void TestDelayProxy::delaysEachWay()
{
    QFETCH(int, delayMs);
    Connect(std::chrono::milliseconds(delayMs));

    const BenchClock::time_point asked = BenchClock::now();
    writeAll(m_client->Fd, "ping");
    QCOMPARE(readUpTo(m_server->Fd, 4), std::string("ping"));
    const double upMs = millisecondsSince(asked);
    const BenchClock::time_point answered = BenchClock::now();
    writeAll(m_server->Fd, "pong");
    QCOMPARE(readUpTo(m_client->Fd, 4), std::string("pong"));
    const double downMs = millisecondsSince(answered);

    QVERIFY2(upMs >= delayMs, ("client to server in " + std::to_string(upMs) + " ms").c_str());
    QVERIFY2(downMs >= delayMs, ("server to client in " + std::to_string(downMs) + " ms").c_str());
    QVERIFY(millisecondsSince(asked) >= 2 * delayMs);
}

// Chunks sent one right after another are on the way at the same time: the
// last comes about one delay after it was sent, not one delay after the
// chunk before it arrived.
void TestDelayProxy::delaysChunksInFlightTogether()
{
    constexpr int DelayMs = 100;
    constexpr int Chunks = 10;
    Connect(std::chrono::milliseconds(DelayMs));

    const BenchClock::time_point sent = BenchClock::now();
    std::string all;
    for (int i = 0; i < Chunks; ++i) {
        const std::string chunk = pattern(100, i);
        writeAll(m_client->Fd, chunk);
        all += chunk;
        std::this_thread::sleep_for(1ms); // each its own chunk at the proxy
    }
    QCOMPARE(readUpTo(m_server->Fd, all.size()), all);
    const double elapsedMs = millisecondsSince(sent);
    QVERIFY(elapsedMs >= DelayMs);
    // One after another they would take Chunks * DelayMs = 1 s.
    QVERIFY2(elapsedMs < Chunks * DelayMs / 2.0, ("all came in " + std::to_string(elapsedMs) + " ms").c_str());
}

void TestDelayProxy::keepsBytesAndOrder_data()
{
    QTest::addColumn<bool>("fromClient");
    QTest::newRow("client to server") << true;
    QTest::newRow("server to client") << false;
}

// Many writes of different sizes, some larger than one read of the proxy,
// come out as the same bytes in the same order.
void TestDelayProxy::keepsBytesAndOrder()
{
    QFETCH(bool, fromClient);
    Connect(2ms);
    const int from = fromClient ? m_client->Fd : m_server->Fd;
    const int to = fromClient ? m_server->Fd : m_client->Fd;

    std::string all;
    for (int i = 0; i < 60; ++i)
        all += pattern(static_cast<std::size_t>(1 + (i * 977) % 9000) + (i % 20 == 0 ? 100000 : 0), i);
    std::thread writer([&] { writeAll(from, all); });
    const std::string received = readUpTo(to, all.size());
    writer.join();
    QCOMPARE(received.size(), all.size());
    QVERIFY(received == all);
}

void TestDelayProxy::closedSideClosesTheOther_data()
{
    QTest::addColumn<bool>("clientCloses");
    QTest::newRow("client closes") << true;
    QTest::newRow("server closes") << false;
}

// What a side sent before it closed still arrives, after the delay, and
// then the other side finds its connection closed.
void TestDelayProxy::closedSideClosesTheOther()
{
    QFETCH(bool, clientCloses);
    constexpr int DelayMs = 20;
    Connect(std::chrono::milliseconds(DelayMs));
    Socket &closing = clientCloses ? *m_client : *m_server;
    Socket &other = clientCloses ? *m_server : *m_client;

    const BenchClock::time_point closed = BenchClock::now();
    writeAll(closing.Fd, "bye");
    closing.Close();
    QCOMPARE(readUpTo(other.Fd, 3), std::string("bye"));
    QVERIFY(millisecondsSince(closed) >= DelayMs);
    QVERIFY(closedByPeer(other.Fd));
}

// With no server to reach, a client is closed at once rather than left
// waiting.
void TestDelayProxy::refusedServerClosesTheClient()
{
    std::uint16_t port = 0;
    {
        const Socket gone(listenOnLoopback(port));
    }
    const DelayProxy proxy(port, 10ms);
    const Socket client(connectTo(proxy.Port()));
    QVERIFY(client.Fd >= 0);
    QVERIFY(closedByPeer(client.Fd));
}

QTEST_GUILESS_MAIN(TestDelayProxy)
#include "tst_delayproxy.moc"
