// Element buffers of CArray: heap blocks, or reserved address space for
// large buffers.
#include "fw/ArrayBuffer.h"
#include "fw/Exception.h"
#include <new>

namespace {
const size_t kLargeBuffer = 512 * 1024;     // from this size on, buffers reserve address space
const size_t kPage = 4096;
const size_t kGranularity = 65536;          // of address space reservations

// In front of a large buffer's elements (16 bytes keep them 16-byte aligned).
struct LargeHeader
{
    size_t nReserved;       // bytes of address space, header included
    size_t nCommitted;      // bytes usable, header included
    size_t nUnused[2];
};

size_t RoundUp(size_t n, size_t nUnit)
{
    return (n + nUnit - 1) & ~(nUnit - 1);
}

LargeHeader* HeaderOf(void* pBuffer)
{
    return reinterpret_cast<LargeHeader*>(pBuffer) - 1;
}
}

void* CollDetail::AllocBuffer(size_t nBytes)
{
    if (nBytes < kLargeBuffer)
    {
        void* p = ::operator new(nBytes, std::nothrow);
        if (p == NULL)
            AfxThrowMemoryException();
        return p;
    }
    if (nBytes > ((size_t)-1) / 4)
        AfxThrowMemoryException();
    // Half as much again for growth; just the buffer when the address space
    // is too fragmented for that.
    size_t nCommit = RoundUp(nBytes + sizeof(LargeHeader), kPage);
    size_t nReserve = RoundUp(nCommit + nBytes / 2, kGranularity);
    void* pBase = VirtualAlloc(NULL, nReserve, MEM_RESERVE, PAGE_NOACCESS);
    if (pBase == NULL)
    {
        nReserve = RoundUp(nCommit, kGranularity);
        pBase = VirtualAlloc(NULL, nReserve, MEM_RESERVE, PAGE_NOACCESS);
    }
    if (pBase == NULL)
        AfxThrowMemoryException();
    if (VirtualAlloc(pBase, nCommit, MEM_COMMIT, PAGE_READWRITE) == NULL)
    {
        VirtualFree(pBase, 0, MEM_RELEASE);
        AfxThrowMemoryException();
    }
    LargeHeader* pHeader = static_cast<LargeHeader*>(pBase);
    pHeader->nReserved = nReserve;
    pHeader->nCommitted = nCommit;
    return pHeader + 1;
}

void CollDetail::FreeBuffer(void* pBuffer, size_t nBytes)
{
    if (pBuffer == NULL)
        return;
    if (nBytes < kLargeBuffer)
        ::operator delete(pBuffer);
    else
        VirtualFree(HeaderOf(pBuffer), 0, MEM_RELEASE);
}

bool CollDetail::GrowBufferInPlace(void* pBuffer, size_t nOldBytes, size_t nNewBytes)
{
    if (pBuffer == NULL || nOldBytes < kLargeBuffer || nNewBytes > ((size_t)-1) / 4)
        return false;
    LargeHeader* pHeader = HeaderOf(pBuffer);
    size_t nCommit = RoundUp(nNewBytes + sizeof(LargeHeader), kPage);
    if (nCommit > pHeader->nReserved)
        return false;
    if (nCommit > pHeader->nCommitted)
    {
        if (VirtualAlloc(pHeader, nCommit, MEM_COMMIT, PAGE_READWRITE) == NULL)
            return false;
        pHeader->nCommitted = nCommit;
    }
    return true;
}
