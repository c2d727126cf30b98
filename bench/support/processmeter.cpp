/*
 * Reads CPU time through getrusage and single fields from the status files under /proc.
 */
#include "processmeter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

double seconds(timeval time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

long statusKiB(const std::string &path, const char *field)
{
    std::ifstream status(path);
    // The colon ends the name, so that a field does not match a longer one beginning alike.
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        // stol skips the blanks after the prefix and stops at the unit: "VmRSS:   1234 kB" gives
        // 1234.
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

} // namespace

double ProcessMeter::CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ProcessMeter::StatusKiB(pid_t pid, const char *field)
{
    return statusKiB("/proc/" + std::to_string(pid) + "/status", field);
}

long ProcessMeter::OwnStatusKiB(const char *field)
{
    return statusKiB("/proc/self/status", field);
}
