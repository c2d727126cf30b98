/*
 * Guarded handlers pass what they throw to one process-wide sink, or to stderr while none is
 * installed; a failure of the report itself is swallowed.
 */
#include "exceptionsink.h"
#include "exception.h"

#include <cstdio>

namespace {

TExceptionSink &installedSink()
{
    // Built on first use, so it is ready even for a report made during static initialisation.
    static TExceptionSink sink;
    return sink;
}

void writeToStderr(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        std::fprintf(stderr, "%s\n", exception.what());
    } catch (...) {
        std::fprintf(stderr, "An unknown failure.\n");
    }
}

} // namespace

void InstallExceptionSink(TExceptionSink sink)
{
    // An empty sink brings back stderr.
    installedSink() = std::move(sink);
}

void ReportException(std::exception_ptr error) noexcept
{
    try {
        if (installedSink())
            installedSink()(error);
        else
            writeToStderr(error);
    } catch (...) {
        // Not even the report could be made; the event loop goes on.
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
