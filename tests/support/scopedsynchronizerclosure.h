#ifndef SCOPEDSYNCHRONIZERCLOSURE_H
#define SCOPEDSYNCHRONIZERCLOSURE_H

#include "formkit/threads/synchronizer.h"

#include <QCoreApplication>

// The synchronizer closed for the length of a scope, as the application's
// teardown closes it first, and opened again after it as a new application
// would open it: a test that fails midway leaves the next one calls that
// still get through.
class ScopedSynchronizerClosure
{
public:
    ScopedSynchronizerClosure() { TSynchronizer::Instance().Close(); }
    ~ScopedSynchronizerClosure() { TSynchronizer::Instance().Open(QCoreApplication::instance()); }

    ScopedSynchronizerClosure(const ScopedSynchronizerClosure &) = delete;
    ScopedSynchronizerClosure &operator=(const ScopedSynchronizerClosure &) = delete;
};

#endif
