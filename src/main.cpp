#include "MainUnit.h"
#include "WaitUnit.h"

#include "formkit/application.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(&MainForm);
        Application->CreateForm(&WaitForm);
        Application->Run();
    } catch (const Exception &exception) {
        Application->ShowException(exception);
        return EXIT_FAILURE;
    } catch (const std::exception &exception) {
        Application->ShowException(Exception(QString::fromLocal8Bit(exception.what())));
        return EXIT_FAILURE;
    } catch (...) {
        Application->ShowException(Exception(QString()));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
