/*
 * Works out how many descriptor numbers are free by subtracting the open ones listed in
 * /proc/self/fd from the soft limit.
 */
#include "formkit/application/descriptors.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

int Descriptors::Free(int enough)
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return enough;
    const auto below = static_cast<long long>(limit.rlim_cur);
    std::error_code error;
    std::filesystem::directory_iterator folder("/proc/self/fd", error);
    // Listing the folder takes a descriptor itself, so failing for want of one means none is free.
    if (error)
        return error == std::errc::too_many_files_open ? 0 : enough; // no /proc: nothing to tell
    long long taken = 0;
    for (const auto &entry : folder) {
        const std::string name = entry.path().filename().string();
        long long number = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), number);
        // Descriptors opened before the limit was lowered can lie at or above it. With limit 10
        // and 0 to 2 open, the folder takes 3: 10 - 4 + 1 = 7.
        if (failure == std::errc() && end == name.data() + name.size() && number < below)
            ++taken;
    }
    // The folder's own descriptor is closed again.
    return static_cast<int>(std::min<long long>(below - taken + 1, enough));
}
