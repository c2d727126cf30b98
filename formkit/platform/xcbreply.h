#ifndef FORMKIT_XCBREPLY_H
#define FORMKIT_XCBREPLY_H

#include "formkit/core/cmemory.h"

// A reply or an event that xcb hands back: the caller's, to be freed with
// free(). The X11 frame source and the benchmarks' X connections hold them
// so.
template <typename T>
using XcbReply = TCMemory<T>;

#endif
