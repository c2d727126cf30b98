// SessionBus: which sessions have a bus, found as libdbus finds it, and that
// a session without one is kept from starting one while a given bus is
// left alone.

#include "formkit/desktop/sessionbus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Where a session puts its bus: an address, and what the runtime folder
// holds under the name "bus".
enum class RuntimeBus { NoFolder, Nothing, Socket, File };

std::optional<QByteArray> environmentVariable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
}

void setEnvironmentVariable(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// A listening socket at the path, as a bus daemon leaves it; closed and
// removed with the fixture.
int listenAt(const QString &path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    if (socket < 0 || bytes.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(socket, 1) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

} // namespace

Q_DECLARE_METATYPE(RuntimeBus)

class tst_SessionBus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aBusIsFoundWhereLibdbusLooks_data();
    void aBusIsFoundWhereLibdbusLooks();

private:
    void StandFor(const QByteArray &address, RuntimeBus runtimeBus);

    std::optional<QByteArray> m_savedAddress;
    std::optional<QByteArray> m_savedRuntimeFolder;
    std::optional<QTemporaryDir> m_runtimeFolder;
    int m_socket = -1;
};

void tst_SessionBus::init()
{
    m_savedAddress = environmentVariable("DBUS_SESSION_BUS_ADDRESS");
    m_savedRuntimeFolder = environmentVariable("XDG_RUNTIME_DIR");
}

void tst_SessionBus::cleanup()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_runtimeFolder.reset();
    setEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", m_savedAddress);
    setEnvironmentVariable("XDG_RUNTIME_DIR", m_savedRuntimeFolder);
}

void tst_SessionBus::StandFor(const QByteArray &address, RuntimeBus runtimeBus)
{
    setEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS",
                           address.isNull() ? std::nullopt : std::optional<QByteArray>(address));
    if (runtimeBus == RuntimeBus::NoFolder) {
        qunsetenv("XDG_RUNTIME_DIR");
        return;
    }
    m_runtimeFolder.emplace();
    QVERIFY(m_runtimeFolder->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder->path()));
    const QString bus = m_runtimeFolder->filePath(QStringLiteral("bus"));
    if (runtimeBus == RuntimeBus::Socket) {
        m_socket = listenAt(bus);
        QVERIFY(m_socket >= 0);
    } else if (runtimeBus == RuntimeBus::File) {
        QFile file(bus);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void tst_SessionBus::aBusIsFoundWhereLibdbusLooks_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<RuntimeBus>("runtimeBus");
    QTest::addColumn<bool>("exists");

    const QByteArray none;
    const QByteArray given("unix:path=/run/user/1000/bus");
    // A desktop's bus, however it is given.
    QTest::newRow("an address") << given << RuntimeBus::NoFolder << true;
    QTest::newRow("an address over an empty runtime folder") << given << RuntimeBus::Nothing << true;
    QTest::newRow("the runtime folder's socket") << none << RuntimeBus::Socket << true;
    // No bus: libdbus would go on to start one through the X server.
    QTest::newRow("nothing at all") << none << RuntimeBus::NoFolder << false;
    QTest::newRow("an empty runtime folder") << none << RuntimeBus::Nothing << false;
    QTest::newRow("a file that is no socket") << none << RuntimeBus::File << false;
    QTest::newRow("an empty address") << QByteArray("") << RuntimeBus::Nothing << false;
}

void tst_SessionBus::aBusIsFoundWhereLibdbusLooks()
{
    QFETCH(QByteArray, address);
    QFETCH(RuntimeBus, runtimeBus);
    QFETCH(bool, exists);

    StandFor(address, runtimeBus);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(SessionBus::Exists(), exists);

    SessionBus::KeepFromAutolaunching();
    // Still the same answer: a session with no bus has not gained one.
    QCOMPARE(SessionBus::Exists(), exists);
    const std::optional<QByteArray> addressNow = environmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (exists) {
        // A bus that the session gives is left as it is.
        QCOMPARE(addressNow.value_or(QByteArray()), address.isNull() ? QByteArray() : address);
        QCOMPARE(addressNow.has_value(), !address.isNull());
    } else {
        // An address that libdbus takes as given, so it looks no further.
        QVERIFY(addressNow.has_value());
        QVERIFY(!addressNow->isEmpty());
    }

    // Twice is once.
    SessionBus::KeepFromAutolaunching();
    QCOMPARE(environmentVariable("DBUS_SESSION_BUS_ADDRESS"), addressNow);
}

QTEST_APPLESS_MAIN(tst_SessionBus)
#include "tst_sessionbus.moc"
