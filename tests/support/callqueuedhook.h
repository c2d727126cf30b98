#ifndef CALLQUEUEDHOOK_H
#define CALLQUEUEDHOOK_H

#include "formkit/threads/synchronizedcallobserver.h"

#include <functional>

// While one lives, its hook runs on a worker each time the worker has queued
// a synchronized call and is about to wait for it, so that a test can act
// while a call waits instead of guessing when one does.
class TCallQueuedHook final : public TSynchronizedCallObserver
{
public:
    explicit TCallQueuedHook(std::function<void()> hook) : m_hook(std::move(hook)) { Install(this); }
    ~TCallQueuedHook() override { Install(nullptr); }

    TCallQueuedHook(const TCallQueuedHook &) = delete;
    TCallQueuedHook &operator=(const TCallQueuedHook &) = delete;

    void CallQueued() override { m_hook(); }

private:
    const std::function<void()> m_hook;
};

#endif
