/*
 * Hands out one block at a time from one of two allocators. Nothing but m_nSize tells Free which
 * one was used, so neither public field may be changed from outside.
 */
#include "datastore/DataBuffer.h"

CDataBuffer::CDataBuffer() : m_pData(NULL), m_nSize(0)
{
}

CDataBuffer::~CDataBuffer()
{
    Free();
}

BYTE* CDataBuffer::Allocate(int nSize)
{
    Free();
    if (nSize <= 0)
        return NULL;
    if (nSize <= HEAP_LIMIT)
    {
        m_pData = static_cast<BYTE*>(malloc((size_t)nSize));
    }
    else
    {
        HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)nSize);
        if (hMem != NULL)
        {
            m_pData = static_cast<BYTE*>(GlobalLock(hMem));
            // Without an address Free could not find this handle later, so it is released here.
            if (m_pData == NULL)
                GlobalFree(hMem);
        }
    }
    if (m_pData != NULL)
        m_nSize = nSize;
    return m_pData;
}

void CDataBuffer::Free()
{
    if (m_pData != NULL)
    {
        if (m_nSize <= HEAP_LIMIT)
        {
            free(m_pData);
        }
        else
        {
            // Allocate kept only the locked address, from which the handle is recovered.
            HGLOBAL hMem = GlobalHandle(m_pData);
            if (hMem != NULL)
            {
                GlobalUnlock(hMem);
                GlobalFree(hMem);
            }
        }
    }
    m_pData = NULL;
    m_nSize = 0;
}
