/*
 * Fills a new TProgramInfo from the build's constants on each call and keeps no state in between.
 */
#include "ProgramInfo.h"

#include "programbuild.h"

#include <QtGlobal>

TProgramInfo WaitFormProgramInfo()
{
    // The initialisers must follow the order in which TProgramInfo declares its fields.
    // QT_TRANSLATE_NOOP only marks the description for translation; the text stored here is still
    // the source text.
    return TProgramInfo{
        .Name = QString::fromLatin1(ProgramBuild::Name),
        .ApplicationId = QString::fromLatin1(ProgramBuild::ApplicationId),
        .Version = QString::fromLatin1(ProgramBuild::Version),
        .Description = QT_TRANSLATE_NOOP("TProgramInfo",
                                         "Runs a paced search behind a progress dialog that can be cancelled.\n"
                                         "Qt's own options follow the program's; each takes one dash or two."),
        .CatalogueName = QString::fromLatin1(ProgramBuild::CatalogueName),
        .CataloguesFromProgram = QString::fromLatin1(ProgramBuild::CataloguesFromProgram),
    };
}
