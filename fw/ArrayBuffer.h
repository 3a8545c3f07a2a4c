// Element buffers of CArray. Small buffers come from the heap. Large ones
// get address space of their own with room to spare, so that an array
// growing step by step (as Add does) mostly grows in place instead of
// copying all its elements at every step. The array's allocated size
// (m_nMaxSize) follows the framework's growth rules either way.
#pragma once
#include "fw/FwDefs.h"

namespace CollDetail
{
// A buffer of nBytes; CMemoryException when it cannot be had.
void* AllocBuffer(size_t nBytes);
// Frees a buffer; nBytes is its size as allocated or last grown.
void FreeBuffer(void* pBuffer, size_t nBytes);
// Extends a buffer of nOldBytes to nNewBytes without moving it; false when
// it cannot (the caller then allocates anew).
bool GrowBufferInPlace(void* pBuffer, size_t nOldBytes, size_t nNewBytes);
}
