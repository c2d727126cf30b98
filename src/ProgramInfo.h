#ifndef PROGRAMINFO_H
#define PROGRAMINFO_H

#include "formkit/application/programinfo.h"

// The program as it names itself to the layer: its build's settings and
// the description that --help opens with.
TProgramInfo WaitFormProgramInfo();

#endif
