#ifndef FORMKIT_EXCEPTIONSINK_H
#define FORMKIT_EXCEPTIONSINK_H

#include "formkit/core/replaceable.h"

#include <exception>
#include <functional>

// Where the failures go that reach the edge of Qt's event loop or the end of
// a thread's body, neither of which an exception may cross. The application
// installs its error box here; until it does, and after it has gone, the
// default writes them to stderr. GUI thread only.
class TExceptionSink : public TReplaceable<TExceptionSink>
{
public:
    virtual ~TExceptionSink() = default;

    // Tells the user, or whoever stands in, what was thrown. What this
    // raises itself ends the program (ReportException).
    virtual void Report(const std::exception_ptr &error) = 0;

    // Writes each failure's text on stderr.
    static TExceptionSink &Default();
};

// Hands whatever was thrown to the sink in use.
void ReportException(const std::exception_ptr &error) noexcept;

// Runs an event handler; what it throws goes to the sink.
void RunGuarded(const std::function<void()> &handler) noexcept;

// Where the program cannot go on: writes "<program>: <what>: <detail>" on
// stderr and ends the process with status 1 at once. Nothing more is asked
// of Qt, nor of the memory that may just have run out: neither destructors
// nor exit handlers run.
[[noreturn]] void EndAtOnce(const char *what, const char *detail) noexcept;

#endif
