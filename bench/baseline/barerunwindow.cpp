// The bare run as a program of its own: the main window with its Start
// button and the dialog on bare Qt (barerun.*), with the program's icon, so
// that what it asks of the X server can be traced from outside and set
// beside the program's, driven the same way. Built only for the benchmarks.

#include "bareicon.h"
#include "barerun.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UseProgramIcon();
    const BareRun run;
    return QApplication::exec();
}
