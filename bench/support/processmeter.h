#ifndef PROCESSMETER_H
#define PROCESSMETER_H

#include <sys/types.h>

// What a process costs the machine, as the kernel counts it.
namespace ProcessMeter {

// User and system CPU time of this process so far, all its threads, ended
// ones included.
double CpuSeconds();

// A "Vm..." line of /proc/<pid>/status in KiB ("VmRSS" now resident,
// "VmHWM" the peak); -1 when the process or the line is not there.
long StatusKiB(pid_t pid, const char *field);
long OwnStatusKiB(const char *field);

} // namespace ProcessMeter

#endif
