// ByteBuffer: a growable block of bytes. While the program's allocator pair
// is installed (base/MemHookPointers.h) blocks come from it, else from the
// heap; each block is released by the allocator that gave it.
#pragma once
#include "fw/FwDefs.h"

class ByteBuffer
{
public:
    ByteBuffer();
    ~ByteBuffer();

    // n <= 0 releases the block; n equal to the size zeroes the contents in
    // place; otherwise a new zeroed block of n bytes replaces the old one.
    // When the installed allocator gives no block, data stays null, size 0.
    void SetSize(int nSize);
    // Appends the bytes behind the contents (ignored for null or len <= 0).
    void Append(const void* pData, int nLength);
    void Free();
    BOOL IsValid() const { return m_pData != NULL && m_nSize > 0; }

    void* m_pData;
    int m_nSize;

private:
    ByteBuffer(const ByteBuffer&);
    ByteBuffer& operator=(const ByteBuffer&);
    bool m_bFromHook;    // the block came from the program's allocator
};
