#ifndef GREETINGONLYBUS_H
#define GREETINGONLYBUS_H

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class QLocalSocket;

// A session bus that completes the greeting (the authentication, with file
// descriptors agreed) and then never answers: a client that has begun waits
// for the bus's reply to its first call until D-Bus's timeout. Each client
// that has begun is held, counted and announced; Cut closes every one held,
// which ends its client's wait at once, as a bus that went away. Runs in the
// test's event loop.
class GreetingOnlyBus : public QObject
{
    Q_OBJECT

public:
    GreetingOnlyBus();
    ~GreetingOnlyBus() override;

    GreetingOnlyBus(const GreetingOnlyBus &) = delete;
    GreetingOnlyBus &operator=(const GreetingOnlyBus &) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    QString Address() const;
    // The clients that have begun, held or cut.
    int Greeted() const { return m_greeted; }
    void Cut();

signals:
    // A client has begun and now waits for the bus.
    void ClientWaits();

private:
    void Accept();
    void Read(QLocalSocket *client);

    QTemporaryDir m_folder;
    QLocalServer m_server;
    std::vector<QLocalSocket *> m_held; // owned by m_server
    int m_greeted = 0;
};

#endif
