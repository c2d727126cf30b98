#ifndef XCBREPLY_H
#define XCBREPLY_H

#include <cstdlib>
#include <memory>

// What xcb hands back (a reply, an event) belongs to the caller, who frees
// it with free().
struct FreeXcbReply
{
    void operator()(void *reply) const { std::free(reply); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

#endif
