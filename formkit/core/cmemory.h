#ifndef FORMKIT_CMEMORY_H
#define FORMKIT_CMEMORY_H

#include <cstdlib>
#include <memory>

// What a C library hands its caller in memory that malloc gave (the
// demangler's name, xcb's replies and events), owned until free() takes it
// back. The deleter is an object of its own: a pointer to free itself is
// not one that a program may form.
struct TFreeMemory
{
    void operator()(void *memory) const noexcept { std::free(memory); }
};

template <typename T>
using TCMemory = std::unique_ptr<T, TFreeMemory>;

#endif
