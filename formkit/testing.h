#ifndef FORMKIT_TESTING_H
#define FORMKIT_TESTING_H

#include <cstdint>
#include <functional>
#include <utility>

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

// While set, resuming a TThread fails as if the system had no thread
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

// Runs the hook on a worker each time it has queued a synchronized call and
// is about to wait for it, so that a test can act while a call waits
// instead of guessing when one does; an empty hook turns it off.
void SetCallQueuedHook(std::function<void()> hook);

// Each seam for the length of a scope, so that a test that fails midway
// leaves the next one the layer as it found it.
class ScopedThreadCreationFailure
{
public:
    ScopedThreadCreationFailure() { SetThreadCreationFails(true); }
    ~ScopedThreadCreationFailure() { SetThreadCreationFails(false); }
    ScopedThreadCreationFailure(const ScopedThreadCreationFailure &) = delete;
    ScopedThreadCreationFailure &operator=(const ScopedThreadCreationFailure &) = delete;
};

// A seam given a value for the length of a scope and set back to "Off"
// after it.
template <typename T, void (*Set)(T), T Off>
class ScopedSeam
{
public:
    explicit ScopedSeam(T value) { Set(value); }
    ~ScopedSeam() { Set(Off); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;
};

using ScopedSynchronizedCallFailure = ScopedSeam<int, FailSynchronizedCall, 0>;
using ScopedClockOffset = ScopedSeam<std::uint32_t, SetClockOffset, 0>;
using ScopedTimeScale = ScopedSeam<std::uint32_t, SetTimeScale, 1>;

class ScopedCallQueuedHook
{
public:
    explicit ScopedCallQueuedHook(std::function<void()> hook) { SetCallQueuedHook(std::move(hook)); }
    ~ScopedCallQueuedHook() { SetCallQueuedHook({}); }
    ScopedCallQueuedHook(const ScopedCallQueuedHook &) = delete;
    ScopedCallQueuedHook &operator=(const ScopedCallQueuedHook &) = delete;
};

} // namespace FormKitTesting

#endif
