#ifndef FORMKIT_MEMORYRESERVE_H
#define FORMKIT_MEMORYRESERVE_H

#include <cstddef>

// Address space held back for the error box. Under a limit on address space
// (ulimit -v) a failure that is not itself out of memory, such as a thread
// whose stack cannot be mapped, leaves too little for Qt to build the box
// that reports it, and Qt crashes where its own allocations fail there. The
// reserve is mapped without access and without backing store: it costs
// address space alone, no memory. It is given back just before the box is
// built and taken again once the box is closed.
class TMemoryReserve
{
public:
    explicit TMemoryReserve(std::size_t size);
    ~TMemoryReserve();

    TMemoryReserve(const TMemoryReserve &) = delete;
    TMemoryReserve &operator=(const TMemoryReserve &) = delete;

    // Gives the address space back for what comes next.
    void Release();
    // Holds it back again, where it can still be had.
    void Take();

private:
    std::size_t m_size;
    void *m_address = nullptr;
};

#endif
