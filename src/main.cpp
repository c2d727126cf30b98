/*
 * Creates both forms before the event loop runs, since their handlers use each other's global
 * pointer, and reports an escaping exception with a failing exit status.
 */
#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/application.h"

#include <cstdlib>
#include <exception>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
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
