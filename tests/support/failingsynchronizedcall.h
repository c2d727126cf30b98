#ifndef FAILINGSYNCHRONIZEDCALL_H
#define FAILINGSYNCHRONIZEDCALL_H

#include "formkit/threads/synchronizedcallobserver.h"

// While one lives, the n-th synchronized call from its making (1 is the
// next) raises an Exception on the GUI thread in place of its method, as a
// failing method would.
class TFailingSynchronizedCall final : public TSynchronizedCallObserver
{
public:
    static constexpr const char *Message = "An injected failure in a synchronized call.";

    explicit TFailingSynchronizedCall(int n) : m_callsLeft(n) { Install(this); }
    ~TFailingSynchronizedCall() override { Install(nullptr); }

    TFailingSynchronizedCall(const TFailingSynchronizedCall &) = delete;
    TFailingSynchronizedCall &operator=(const TFailingSynchronizedCall &) = delete;

    void CallStarting() override;

private:
    // Only the GUI thread starts calls.
    int m_callsLeft;
};

#endif
