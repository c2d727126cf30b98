#ifndef FORMKIT_CLOCK_H
#define FORMKIT_CLOCK_H

#include <cstdint>

// The system's millisecond counter. It is 32 bits wide and wraps about every
// 49.7 days, so intervals must be taken as unsigned differences:
// "timeGetTime() - start" stays right across the wrap.
std::uint32_t timeGetTime();

#endif
