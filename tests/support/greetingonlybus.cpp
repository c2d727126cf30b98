#include "greetingonlybus.h"

#include <QLocalSocket>

#include <algorithm>

namespace {

QString socketPathIn(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("bus"));
}

} // namespace

GreetingOnlyBus::GreetingOnlyBus()
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_folder.isValid())
        m_server.listen(socketPathIn(m_folder));
    connect(&m_server, &QLocalServer::newConnection, this, &GreetingOnlyBus::Accept);
}

GreetingOnlyBus::~GreetingOnlyBus()
{
    Cut();
}

QString GreetingOnlyBus::Address() const
{
    return QStringLiteral("unix:path=") + socketPathIn(m_folder);
}

void GreetingOnlyBus::Cut()
{
    for (QLocalSocket *client : m_held)
        client->abort();
    m_held.clear();
}

void GreetingOnlyBus::Accept()
{
    while (QLocalSocket *client = m_server.nextPendingConnection())
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(client); });
}

// The client's side of the greeting is lines: a null byte, then AUTH, the
// unix descriptors' negotiation and BEGIN, after which its first call comes
// in the bus's binary form, which is read and never answered.
void GreetingOnlyBus::Read(QLocalSocket *client)
{
    const auto held = [this, client] { return std::find(m_held.begin(), m_held.end(), client) != m_held.end(); };
    while (!held() && client->canReadLine()) {
        const QByteArray line = client->readLine().trimmed();
        const QByteArray request = line.startsWith('\0') ? line.mid(1) : line;
        if (request.startsWith("AUTH")) {
            client->write("OK 0123456789abcdef0123456789abcdef\r\n");
        } else if (request.startsWith("NEGOTIATE_UNIX_FD")) {
            client->write("AGREE_UNIX_FD\r\n");
        } else if (request.startsWith("BEGIN")) {
            m_held.push_back(client);
            ++m_greeted;
            emit ClientWaits();
        }
    }
    if (held())
        client->readAll();
}
