#ifndef FORMKIT_QTTHREADPOOL_H
#define FORMKIT_QTTHREADPOOL_H

// Qt's global thread pool, which Qt's painting splits its larger fills over
// while the GUI thread waits for the pieces.
namespace QtThreadPool {

// Gives the pool its one thread and keeps it for the program's life; false
// where the system gives no thread. Called before Qt's first thread.
bool Prepare();

} // namespace QtThreadPool

#endif
