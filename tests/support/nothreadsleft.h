#ifndef NOTHREADSLEFT_H
#define NOTHREADSLEFT_H

#include "formkit/threadstarter.h"

// While one lives, resuming a TThread fails as it does when the system has
// no thread to give.
class TNoThreadsLeft final : public TThreadStarter
{
public:
    TNoThreadsLeft() { Install(this); }
    ~TNoThreadsLeft() override { Install(nullptr); }

    TNoThreadsLeft(const TNoThreadsLeft &) = delete;
    TNoThreadsLeft &operator=(const TNoThreadsLeft &) = delete;

    std::thread Start(std::function<void()> body) override;
};

#endif
