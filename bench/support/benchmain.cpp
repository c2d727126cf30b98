#include "benchmain.h"

#include "ProgramInfo.h"

#include "formkit/application/application.h"
#include "formkit/application/platformintegration.h"
#include "formkit/desktop/desktopintegration.h"

#include <cstdio>
#include <exception>

int RunInApplication(const char *name, int argc, char *argv[], const std::function<void(BenchOptions)> &benchmark,
                     std::unique_ptr<TPlatformIntegration> platform)
{
    const BenchOptions options = BenchOptions::Parse(argc, argv);
    // The options are the benchmark's own, which the application object
    // would refuse as the program's: it gets the name alone, and the
    // program's identity, as it runs the program's forms.
    int applicationArgc = 1;
    TApplication application(applicationArgc, argv, WaitFormProgramInfo(),
                             platform ? std::move(platform) : std::make_unique<TDesktopIntegration>());
    try {
        Application->Initialize();
        benchmark(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 1;
    }
    return 0;
}
