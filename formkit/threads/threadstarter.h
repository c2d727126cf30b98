#ifndef FORMKIT_THREADSTARTER_H
#define FORMKIT_THREADSTARTER_H

#include "formkit/core/replaceable.h"

#include <functional>
#include <thread>

// Where a TThread gets its system thread from: the system's unless a test
// has installed its own.
class TThreadStarter : public TReplaceable<TThreadStarter>
{
public:
    virtual ~TThreadStarter() = default;

    // A new thread running "body"; raises std::system_error where the
    // system has none to give.
    virtual std::thread Start(std::function<void()> body) = 0;

    // The system's threads.
    static TThreadStarter &Default();
};

#endif
