// CDataBuffer: a memory block {data, size} shared with the request
// builders: up to 20000 bytes from the heap, larger blocks from movable
// global memory kept locked while allocated.
#pragma once
#include "fw/afx.h"

class CDataBuffer
{
public:
    enum { HEAP_LIMIT = 20000 };

    CDataBuffer();
    ~CDataBuffer();

    // Frees the old block, then takes n bytes; NULL for n <= 0 or when the
    // memory cannot be had.
    BYTE* Allocate(int nSize);
    // Releases the block the way it was taken and clears both fields.
    void Free();

    BYTE* m_pData;
    int m_nSize;

private:
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;
};
