#ifndef CORELOAD_H
#define CORELOAD_H

#include <sys/types.h>

// Keeps one core of the machine busy for as long as it lives: another
// process of the calling benchmark, started with an argument that makes it
// do nothing but count (see CoreLoad::BurnIfAsked).
class CoreLoad
{
public:
    CoreLoad();
    ~CoreLoad();

    CoreLoad(const CoreLoad &) = delete;
    CoreLoad &operator=(const CoreLoad &) = delete;

    // Call first thing in main: in the load's own process it never returns.
    static void BurnIfAsked(int argc, char **argv);

private:
    pid_t m_pid = 0;
};

#endif
