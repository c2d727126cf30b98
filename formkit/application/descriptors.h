#ifndef FORMKIT_DESCRIPTORS_H
#define FORMKIT_DESCRIPTORS_H

// The file descriptors that the program needs, and those it can still open.
namespace Descriptors {

// What the program opens and keeps on X11: the connection to the X server,
// an event descriptor for each of the threads with an event loop (the GUI
// thread, Qt's X11 reader, its D-Bus thread, the pool's, which is started
// first), and the one that carries an ending signal into the loop. Beside
// those, as it starts, two threads read files at once: the GUI thread its
// plugins and fonts, and the one that reads the font configuration ahead
// of it; each can hold a folder and a file in it open together. GLib ends
// the process where a thread cannot have its descriptor, so below this the
// program does not start at all.
constexpr int Needed = 10;

// The descriptor numbers below the process's limit that no open file takes,
// those that the next files opened get; at most "enough", which is all that
// is asked: "Needed" and what the platform's parts need beside it.
int Free(int enough = Needed);

} // namespace Descriptors

#endif
