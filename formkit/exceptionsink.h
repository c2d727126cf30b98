#ifndef FORMKIT_EXCEPTIONSINK_H
#define FORMKIT_EXCEPTIONSINK_H

#include <exception>
#include <functional>

// Where the failures go that reach the edge of Qt's event loop or the end of
// a thread's body, neither of which an exception may cross. The application
// installs the error box here; until it does, and after it has gone, they
// are written to stderr. GUI thread only.
using TExceptionSink = std::function<void(std::exception_ptr)>;

void InstallExceptionSink(TExceptionSink sink);

// Hands whatever was thrown to the installed sink.
void ReportException(std::exception_ptr error) noexcept;

// Runs an event handler; what it throws goes to the sink.
void RunGuarded(const std::function<void()> &handler) noexcept;

#endif
