#ifndef FORMKIT_QTAPPLICATION_H
#define FORMKIT_QTAPPLICATION_H

#include <QApplication>

#include <memory>

// Makes Qt's application object. Where Qt finds no platform to run on (the
// plugin asked for is not installed, or no display is named or answers), it
// would abort the process and leave a core dump; the program ends instead
// with status 1 and one line on stderr that says what failed: the plugins
// there are, or the display tried and why, with what to do where no
// display was named or none answered. What Qt says while it starts is held
// back until it has started, so that the line stands alone, and then comes
// out as Qt would have printed it.
std::unique_ptr<QApplication> MakeQApplication(int &argc, char **argv);

#endif
