// CPlex: the blocks lists and maps carve their nodes from. Each block holds
// a fixed number of equal elements after a small header; the blocks of one
// collection are chained and freed together.
#pragma once
#include "fw/FwDefs.h"

struct CPlex
{
    CPlex* pNext;
    DWORD dwReserved[1];    // keeps the elements 8-byte aligned

    void* data() { return this + 1; }

    // Allocates a block of nMax elements of cbElement bytes and puts it at
    // the front of the chain pHead. Throws CMemoryException when the block
    // cannot be allocated.
    static CPlex* PASCAL Create(CPlex*& pHead, UINT_PTR nMax, UINT_PTR cbElement);
    // Frees this block and every block after it.
    void FreeDataChain();
};
