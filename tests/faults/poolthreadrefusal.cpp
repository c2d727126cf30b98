// Built into the variant of the program that allocationfailure.h describes:
// with WAITFORM_FAILING_ALLOCATION set to "painting thread", the system
// refuses every thread that Qt's thread pool asks for, as it refuses them
// where the address space has run out, and gives every other.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace {

bool askedByQtThreadPool()
{
    void *frames[16];
    const int count = ::backtrace(frames, 16);
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        if (::dladdr(frames[i], &info) && info.dli_sname && std::strstr(info.dli_sname, "QThreadPool"))
            return true;
    }
    return false;
}

bool refusing()
{
    const char *where = std::getenv("WAITFORM_FAILING_ALLOCATION"); // NOLINT(concurrency-mt-unsafe): read only
    return where && std::strcmp(where, "painting thread") == 0;
}

} // namespace

// Found before the C library's by every caller in the process, Qt's among
// them, since the program is searched first.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*body)(void *),
                              void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (refusing() && askedByQtThreadPool())
        return EAGAIN;
    return create(thread, attributes, body, argument);
}
