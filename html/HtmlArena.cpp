// The store of a parsed page's lists.
#include "html/HtmlArena.h"

#include <stdint.h>
#include <new>

CHtmlArena::CHtmlArena() : m_pBlocks(nullptr), m_pAt(nullptr), m_pEnd(nullptr), m_nNextBlock(FIRST_BLOCK), m_nRefs(1) {}

CHtmlArena::~CHtmlArena()
{
    while (m_pBlocks != nullptr)
    {
        Block* pNext = m_pBlocks->pNext;
        ::operator delete(m_pBlocks);
        m_pBlocks = pNext;
    }
}

namespace {

char* Aligned(char* p, size_t nAlign)
{
    return (char*)(((uintptr_t)p + (nAlign - 1)) & ~(uintptr_t)(nAlign - 1));
}

} // namespace

void* CHtmlArena::Take(size_t nBytes, size_t nAlign)
{
    if (m_pAt != nullptr)
    {
        char* p = Aligned(m_pAt, nAlign);
        if (p <= m_pEnd && nBytes <= (size_t)(m_pEnd - p))
        {
            m_pAt = p + nBytes;
            return p;
        }
    }
    // A new block, with room for the alignment.
    const size_t nHead = sizeof(Block);
    if (nBytes > (size_t)-1 / 2 - nHead - nAlign)
        throw std::bad_alloc();
    const size_t nNeed = nHead + nAlign + nBytes;
    if (nNeed > LARGEST_BLOCK / 4 + nHead + nAlign)
    {
        // One list larger than a quarter of the largest block gets a block
        // of its own, and the current block stays open.
        Block* pOwn = (Block*)::operator new(nNeed);
        if (m_pBlocks != nullptr)
        {
            pOwn->pNext = m_pBlocks->pNext;
            m_pBlocks->pNext = pOwn;
        }
        else
        {
            pOwn->pNext = nullptr;
            m_pBlocks = pOwn;
        }
        return Aligned((char*)pOwn + nHead, nAlign);
    }
    size_t nSize = m_nNextBlock;
    while (nSize < nNeed)
        nSize *= 2;
    Block* pBlock = (Block*)::operator new(nSize);
    pBlock->pNext = m_pBlocks;
    m_pBlocks = pBlock;
    m_pEnd = (char*)pBlock + nSize;
    if (m_nNextBlock < LARGEST_BLOCK)
        m_nNextBlock *= 2;
    char* p = Aligned((char*)pBlock + nHead, nAlign);
    m_pAt = p + nBytes;
    return p;
}
