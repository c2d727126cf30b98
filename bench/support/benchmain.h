#ifndef BENCHMAIN_H
#define BENCHMAIN_H

#include "options.h"

#include <functional>
#include <memory>

class TPlatformIntegration;

// The main of a benchmark that runs inside an application object: reads the
// benchmark's own options, makes and initialises the application on the
// desktop's integration, as the program does, or on "platform" where one is
// given, runs the benchmark and turns what it throws into a line on stderr
// and status 1.
int RunInApplication(const char *name, int argc, char *argv[], const std::function<void(BenchOptions)> &benchmark,
                     std::unique_ptr<TPlatformIntegration> platform = {});

#endif
