#include "formkit/threads/synchronizedcallobserver.h"

TSynchronizedCallObserver &TSynchronizedCallObserver::Default()
{
    // Never destroyed: a worker may still synchronize while the process
    // ends through exit().
    static TSynchronizedCallObserver *const observer = new TSynchronizedCallObserver;
    return *observer;
}
