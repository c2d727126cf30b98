#ifndef FORMKIT_SYNCHRONIZEDCALLOBSERVER_H
#define FORMKIT_SYNCHRONIZEDCALLOBSERVER_H

#include "formkit/core/replaceable.h"

// Told of each call a worker hands to the GUI thread through Synchronize,
// at the two moments no one outside the synchronizer can see: so that a test
// can act while a call waits instead of guessing when one does. The
// default is told and does nothing.
class TSynchronizedCallObserver : public TReplaceable<TSynchronizedCallObserver>
{
public:
    virtual ~TSynchronizedCallObserver() = default;

    // On the worker, once its call is queued and before it waits for it,
    // with the synchronizer's lock held: nothing can run or fail the call
    // meanwhile.
    virtual void CallQueued() {}

    // On the GUI thread, right before the call's method runs; what it raises
    // the call raises in the method's place.
    virtual void CallStarting() {}

    static TSynchronizedCallObserver &Default();
};

#endif
