#ifndef FORMKIT_PROGRAMINFO_H
#define FORMKIT_PROGRAMINFO_H

#include <QString>

// What a program tells the layer about itself, as its own build states it:
// the layer serves any program, and names none of its own.
struct TProgramInfo
{
    // The program's name where its command line gives none; otherwise it is
    // named as it was started.
    QString Name;
    // The name that desktops know it by: its desktop entry's, which each of
    // its windows carries (Wayland's app ID, the task bar's).
    QString ApplicationId;
    // What --version answers after the program's name.
    QString Version;
    // The first lines of --help, as the code holds them (UTF-8). Marked for
    // the catalogues with QT_TRANSLATE_NOOP("TProgramInfo", ...): the help
    // is worded in the user's language, in that context.
    const char *Description = "";
    // The program's translation catalogues, <name>_<language>.qm, and their
    // folder from the folder of the program's executable (as installed and
    // as built alike), or an absolute folder.
    QString CatalogueName;
    QString CataloguesFromProgram;
};

#endif
