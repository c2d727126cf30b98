/*
 * Sets up the application object, creates the two forms and runs the event loop. The form created
 * first is the main one. An exception that gets out is reported and ends the program with a
 * failure status.
 */
#include "MainUnit.h"
#include "ProgramInfo.h"
#include "WaitUnit.h"

#include "formkit/application/application.h"
#include "formkit/desktop/desktopintegration.h"

#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv, WaitFormProgramInfo(), std::make_unique<TDesktopIntegration>());
    try {
        Application->Initialize();
        Application->CreateForm(&MainForm);
        Application->CreateForm(&WaitForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(std::current_exception());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
