#include "formkit/desktop/sessionbus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An address of no transport at all: libdbus refuses it at once, without
// looking any further for a bus and without starting one.
constexpr const char *NoBusAddress = "disabled:";

// Read and set through Qt's functions, which take the one lock that Qt's
// own readers and writers of the environment take. Empty when unset.
QByteArray addressGiven()
{
    return qgetenv("DBUS_SESSION_BUS_ADDRESS");
}

// The socket of systemd's user session, which libdbus takes only when it is
// a socket of the user's own.
bool runtimeFolderHasBus()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return false;
    const QByteArray socket = folder + "/bus";
    struct stat status = {};
    return ::stat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

} // namespace

bool SessionBus::Exists()
{
    if (const QByteArray address = addressGiven(); !address.isEmpty())
        return address != NoBusAddress;
    return runtimeFolderHasBus();
}

void SessionBus::KeepFromAutolaunching()
{
    if (!Exists())
        Disable();
}

void SessionBus::Disable()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress);
}
