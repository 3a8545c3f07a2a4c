// CDiskBuffer: the memory block {data, size} of the local data library's
// answers and reads: zero-filled heap memory.
#pragma once
#include "fw/afx.h"

class CDiskBuffer
{
public:
    CDiskBuffer();
    ~CDiskBuffer();

    // Frees the old block, then takes n zero-filled bytes; NULL for n <= 0
    // or when the memory cannot be had.
    BYTE* Allocate(int nSize);
    // Allocates the other block's size and copies its bytes.
    BYTE* CopyFrom(const CDiskBuffer& other);
    // Releases the data and clears both fields.
    void Free();
    // Lowers the size (the bytes stay allocated); never raises it.
    void Truncate(int nSize);

    BYTE* m_pData;
    int m_nSize;

private:
    CDiskBuffer(const CDiskBuffer&) = delete;
    CDiskBuffer& operator=(const CDiskBuffer&) = delete;
};
