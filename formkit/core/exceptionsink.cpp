#include "formkit/core/exceptionsink.h"
#include "formkit/core/exception.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

TExceptionSink &installedSink()
{
    static TExceptionSink sink;
    return sink;
}

} // namespace

void InstallExceptionSink(TExceptionSink sink)
{
    installedSink() = std::move(sink);
}

void ReportException(const std::exception_ptr &error) noexcept
{
    if (installedSink()) {
        try {
            installedSink()(error);
        } catch (...) {
            EndAtOnce("a failure could not be reported", TextOf(std::current_exception()));
        }
        return;
    }
    std::fprintf(stderr, "%s\n", TextOf(error));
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
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
