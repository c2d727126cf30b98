#ifndef PROGRAMFORMS_H
#define PROGRAMFORMS_H

// The program as start-up leaves it, for the tests and the benchmarks that
// run it inside their own process: both forms created in the order that
// the program's main creates them, then the main window shown, as the
// application's run shows it.
namespace ProgramForms {

void Create();
void ShowMainWindow();
// Both forms go; the run must be over.
void Destroy();

// Idle: no worker running, the dialog hidden, the main window enabled.
bool IsIdle();

} // namespace ProgramForms

#endif
