/*
 * Gives exceptions that may travel no further one way out: RunGuarded catches what a handler
 * throws, ReportException passes it to the sink in use, and a sink that throws ends the process
 * through EndAtOnce.
 */
#include "formkit/core/exceptionsink.h"
#include "formkit/core/exception.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

class TStandardErrorSink final : public TExceptionSink
{
public:
    void Report(const std::exception_ptr &error) override { std::fprintf(stderr, "%s\n", TextOf(error)); }
};

} // namespace

TExceptionSink &TExceptionSink::Default()
{
    // Never destroyed: a thread's failure may still be reported while the
    // process ends through exit().
    static TExceptionSink *const sink = new TStandardErrorSink;
    return *sink;
}

void ReportException(const std::exception_ptr &error) noexcept
{
    try {
        TExceptionSink::Current().Report(error);
    } catch (...) {
        // Reporting this second failure to the same sink could fail again without end.
        EndAtOnce("a failure could not be reported", TextOf(std::current_exception()));
    }
}

void RunGuarded(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

void EndAtOnce(const char *what, const char *detail) noexcept
{
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what, detail);
    // Flushes all open output streams, which _Exit may leave unwritten.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
