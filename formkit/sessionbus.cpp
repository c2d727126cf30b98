#include "sessionbus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An address of no transport at all: libdbus refuses it at once, without
// looking any further for a bus and without starting one.
constexpr const char *NoBusAddress = "disabled:";

const char *addressGiven()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address ? address : nullptr;
}

// The socket of systemd's user session, which libdbus takes only when it is
// a socket of the user's own.
bool runtimeFolderHasBus()
{
    const char *folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder)
        return false;
    const std::string socket = std::string(folder) + "/bus";
    struct stat status = {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

} // namespace

bool SessionBus::Exists()
{
    if (const char *address = addressGiven())
        return std::strcmp(address, NoBusAddress) != 0;
    return runtimeFolderHasBus();
}

void SessionBus::KeepFromAutolaunching()
{
    if (!Exists())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", NoBusAddress, 1);
}
