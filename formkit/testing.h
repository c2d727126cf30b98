#ifndef FORMKIT_TESTING_H
#define FORMKIT_TESTING_H

#include <cstdint>

// Seams for the layer's own tests and the program's tests. Nothing a user
// can reach calls them.
namespace FormKitTesting {

// Shifts timeGetTime() by a fixed amount, so that a test can place the
// counter's wrap inside a pause of its choosing.
void SetClockOffset(std::uint32_t offset);

// Makes the layer's time run "scale" times faster: timeGetTime() counts that
// many milliseconds for each real one, and WaitWhileVisible waits that much
// shorter, so that a test can drive many paced runs in little time. 1 is
// real time.
void SetTimeScale(std::uint32_t scale);

// While set, constructing a TThread fails as if the system had no thread
// to give.
void SetThreadCreationFails(bool fails);

// Makes the n-th synchronized call from now (1 is the next) raise an
// Exception on the GUI thread in place of its method, as a failing method
// would; 0 turns it off.
void FailSynchronizedCall(int n);

// While one lives, every reading of timeGetTime() is handed to the observer
// as well, on the thread that read it, with the value read: how a
// benchmark sees when the worker's pauses begin and end. One at a time.
class ClockReadsObserved
{
public:
    using Observer = void (*)(std::uint32_t value);

    explicit ClockReadsObserved(Observer observer);
    ~ClockReadsObserved();

    ClockReadsObserved(const ClockReadsObserved &) = delete;
    ClockReadsObserved &operator=(const ClockReadsObserved &) = delete;
};

} // namespace FormKitTesting

#endif
