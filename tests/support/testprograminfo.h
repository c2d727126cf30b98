#ifndef TESTPROGRAMINFO_H
#define TESTPROGRAMINFO_H

#include "formkit/application/programinfo.h"

// What the tests' own programs tell the layer of themselves: a name, a
// desktop entry and a version of their own, and no catalogue but Qt's, so
// that the layer's texts stay as the code holds them in any language.
inline TProgramInfo TestProgramInfo()
{
    TProgramInfo program;
    program.Name = QStringLiteral("formkit-test");
    program.ApplicationId = QStringLiteral("org.formkit.Test");
    program.Version = QStringLiteral("0.1.0");
    return program;
}

#endif
