#ifndef CLOCKPROBE_H
#define CLOCKPROBE_H

#include "support/benchclock.h"

#include <cstdint>
#include <vector>

// Sees the worker read its millisecond counter. The benchmark is linked so
// that the program's calls of timeGetTime come here first (the linker's
// --wrap), and while the probe is armed each reading is kept with the moment
// it was made. The worker reads the counter once when a pause begins, right
// after its update has returned, and again each time it wakes, so the
// readings mark where every pause starts and ends.
namespace ClockProbe {

struct Reading
{
    BenchClock::time_point At;
    std::uint32_t Value;
};

void Arm();
// Stops keeping readings and hands over those kept since Arm.
std::vector<Reading> Disarm();

} // namespace ClockProbe

#endif
