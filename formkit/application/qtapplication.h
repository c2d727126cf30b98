#ifndef FORMKIT_QTAPPLICATION_H
#define FORMKIT_QTAPPLICATION_H

#include "formkit/application/programinfo.h"

#include <QApplication>

#include <memory>

// Makes Qt's application object. Where Qt finds no platform to run on (the
// plugin asked for is not installed, or no display is named or answers), it
// would abort the process and leave a core dump. Its own messages say what
// failed: the plugin, the display and why, and the plugins there are. They
// come out as Qt prints them; one line of the program's own follows, in the
// user's language, with what to do where no display runs, and the program
// ends with status 1.
std::unique_ptr<QApplication> MakeQApplication(int &argc, char **argv, const TProgramInfo &program);

#endif
