// The application object started with the desktop's integration (the
// argument "desktop") or with the plain one, as the file descriptors left
// to it allow. It prints "started" once start-up is over, and ends.

#include "testprograminfo.h"

#include "formkit/application/application.h"
#include "formkit/desktop/desktopintegration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    const bool desktop = argc > 1 && std::strcmp(argv[1], "desktop") == 0;
    int applicationArgc = 1;
    std::unique_ptr<TPlatformIntegration> platform;
    if (desktop)
        platform = std::make_unique<TDesktopIntegration>();
    TApplication application(applicationArgc, argv, TestProgramInfo(), std::move(platform));
    Application->Initialize();
    std::puts("started");
    std::fflush(stdout);
    return EXIT_SUCCESS;
}
