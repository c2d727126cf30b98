/*
 * Holds address space as one anonymous mapping and keeps a null address while none is held, so a
 * repeated Take or Release changes nothing.
 */
#include "formkit/application/memoryreserve.h"

#include <sys/mman.h>

TMemoryReserve::TMemoryReserve(std::size_t size) : m_size(size)
{
    Take();
}

TMemoryReserve::~TMemoryReserve()
{
    Release();
}

void TMemoryReserve::Release()
{
    if (m_address)
        ::munmap(m_address, m_size);
    m_address = nullptr;
}

void TMemoryReserve::Take()
{
    if (m_address)
        return;
    // A refused mapping leaves the reserve empty without an error.
    void *address = ::mmap(nullptr, m_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    m_address = address == MAP_FAILED ? nullptr : address;
}
