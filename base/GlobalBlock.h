// GlobalBlock: one movable global-memory block, zero-filled and locked while
// held.
#pragma once
#include "fw/FwDefs.h"

class GlobalBlock
{
public:
    GlobalBlock() : m_hBlock(NULL), m_pData(NULL) {}
    ~GlobalBlock() { Free(); }

    // Frees the previous block; null for a size of 0 or less, else the
    // locked, zero-filled new block.
    void* Alloc(int nSize);
    void Free();
    HGLOBAL GetHandle() const { return m_hBlock; }
    void* GetData() const { return m_pData; }

private:
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    HGLOBAL m_hBlock;
    void* m_pData;
};
