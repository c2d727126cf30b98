#ifndef NOTHREADSLEFT_H
#define NOTHREADSLEFT_H

#include "formkit/threads/threadstarter.h"

#include <system_error>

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

    // What it raises: what std::thread raises when the system refuses one.
    static inline const std::error_code Error = std::make_error_code(std::errc::resource_unavailable_try_again);
};

#endif
