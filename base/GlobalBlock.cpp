/*
 * Holds at most one global-memory block, since Alloc releases the old one first.
 */
#include "base/GlobalBlock.h"

void* GlobalBlock::Alloc(int nSize)
{
    Free();
    if (nSize <= 0)
        return NULL;
    m_hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)nSize);
    if (m_hBlock == NULL)
        return NULL;
    m_pData = GlobalLock(m_hBlock);
    return m_pData;
}

void GlobalBlock::Free()
{
    if (m_hBlock != NULL)
    {
        // Null when GlobalLock failed in Alloc; the handle still has to be freed.
        if (m_pData != NULL)
            GlobalUnlock(m_hBlock);
        GlobalFree(m_hBlock);
    }
    m_hBlock = NULL;
    m_pData = NULL;
}
