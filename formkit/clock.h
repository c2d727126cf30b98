#ifndef FORMKIT_CLOCK_H
#define FORMKIT_CLOCK_H

#include <chrono>
#include <cstdint>

// The system's millisecond counter. It is 32 bits wide and wraps about every
// 49.7 days, so intervals must be taken as unsigned differences:
// "timeGetTime() - start" stays right across the wrap.
std::uint32_t timeGetTime();

// How long an interval of the counter lasts in real time: as long, unless a
// test has made the layer's time run faster. Never less than 1 ms for a
// non-zero interval, so that a waiter does not spin.
std::chrono::milliseconds RealTimeOf(std::chrono::milliseconds counterTime);

#endif
