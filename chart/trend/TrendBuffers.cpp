/*
 * Hands out zeroed buffers of movable global memory that stays locked while in use, so callers
 * work with plain pointers. The handle is found again from the pointer, so these buffers must be
 * released through FreeTrendBuffer.
 */
#include "chart/trend/TrendTypes.h"
#include "fw/afxwin.h"
#include <string.h>

void* AllocTrendBuffer(size_t nBytes)
{
    if (nBytes == 0)
        return NULL;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nBytes);
    if (hMem == NULL)
        return NULL;
    void* p = ::GlobalLock(hMem);
    if (p == NULL)
        ::GlobalFree(hMem);
    return p;
}

void FreeTrendBuffer(void* pBuffer)
{
    if (pBuffer == NULL)
        return;
    HGLOBAL hMem = ::GlobalHandle(pBuffer);
    if (hMem == NULL)
        return;
    ::GlobalUnlock(hMem);
    ::GlobalFree(hMem);
}

void* ResizeTrendBuffer(void* pOld, size_t nKeepBytes, size_t nNewBytes)
{
    // The old buffer is released only once the new one exists: on failure, or for a new size of 0,
    // the result is null and pOld still belongs to the caller.
    void* pNew = AllocTrendBuffer(nNewBytes);
    if (pNew == NULL)
        return NULL;
    if (pOld != NULL && nKeepBytes > 0)
        memcpy(pNew, pOld, nKeepBytes < nNewBytes ? nKeepBytes : nNewBytes);
    FreeTrendBuffer(pOld);
    return pNew;
}

void FreeHolderBuffers(TrendDataHolder& holder)
{
    for (void*& p : holder.apBuffers)
    {
        FreeTrendBuffer(p);
        p = NULL;
    }
}
