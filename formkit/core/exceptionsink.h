#ifndef FORMKIT_EXCEPTIONSINK_H
#define FORMKIT_EXCEPTIONSINK_H

#include <exception>
#include <functional>

// Where the failures go that reach the edge of Qt's event loop or the end of
// a thread's body, neither of which an exception may cross. The application
// installs the error box here; until it does, and after it has gone, they
// are written to stderr. GUI thread only.
using TExceptionSink = std::function<void(const std::exception_ptr &)>;

void InstallExceptionSink(TExceptionSink sink);

// Hands whatever was thrown to the installed sink.
void ReportException(const std::exception_ptr &error) noexcept;

// Runs an event handler; what it throws goes to the sink.
void RunGuarded(const std::function<void()> &handler) noexcept;

// Where the program cannot go on: writes "<program>: <what>: <detail>" on
// stderr and ends the process with status 1 at once. Nothing more is asked
// of Qt, nor of the memory that may just have run out: neither destructors
// nor exit handlers run.
[[noreturn]] void EndAtOnce(const char *what, const char *detail) noexcept;

#endif
