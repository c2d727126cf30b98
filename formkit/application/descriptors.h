#ifndef FORMKIT_DESCRIPTORS_H
#define FORMKIT_DESCRIPTORS_H

// The file descriptors that the program needs, and those it can still open.
namespace Descriptors {

// What the application opens and keeps on X11: the connection to the X
// server, an event descriptor for each of its threads with an event loop
// (the GUI thread, Qt's X11 reader, the pool's, which is started first),
// and the one that carries an ending signal into the loop; and, as it
// starts, a folder and a file in it that the GUI thread holds open together
// as it reads its plugins and fonts. GLib ends the process where a thread
// cannot have its descriptor, so below this and what the platform's parts
// declare beside it (TPlatformIntegration::DescriptorsNeeded) the program
// does not start at all.
constexpr int Needed = 7;

// The descriptor numbers below the process's limit that no open file takes,
// those that the next files opened get; at most "enough", which is all that
// is asked.
int Free(int enough);

} // namespace Descriptors

#endif
