// CPlex: block allocation for the node-based collections.
#include "fw/Plex.h"
#include "fw/Exception.h"
#include <new>

// Carves header and elements out of one raw byte array, links it at the chain's front, and later
// frees from a given block to the chain's end. No element constructors or destructors run here.
CPlex* PASCAL CPlex::Create(CPlex*& pHead, UINT_PTR nMax, UINT_PTR cbElement)
{
    ASSERT(nMax > 0 && cbElement > 0);
    if (nMax == 0 || cbElement == 0)
        AfxThrowInvalidArgException();
    // Dividing the limit avoids a product that could itself wrap.
    if (nMax > (((UINT_PTR)-1) - sizeof(CPlex)) / cbElement)
        AfxThrowMemoryException();
    BYTE* pBytes = new (std::nothrow) BYTE[sizeof(CPlex) + nMax * cbElement];
    if (pBytes == NULL)
        AfxThrowMemoryException();
    CPlex* p = reinterpret_cast<CPlex*>(pBytes);
    p->pNext = pHead;
    pHead = p;
    return p;
}

void CPlex::FreeDataChain()
{
    CPlex* p = this;
    while (p != NULL)
    {
        // Read before the delete, since the link lies inside the block.
        CPlex* pNext = p->pNext;
        delete[] reinterpret_cast<BYTE*>(p);
        p = pNext;
    }
}
