/*
 * Manages one malloc block of bar records that grows on demand and is kept for reuse until a
 * larger block replaces it or Free runs.
 */
#include "datastore/KLineRecordBuffer.h"
#include <new>

KLineRecordBuffer::KLineRecordBuffer() : m_pRecords(NULL), m_nCount(0), m_nCapacity(0)
{
}

KLineRecordBuffer::~KLineRecordBuffer()
{
    Free();
}

BOOL KLineRecordBuffer::SetCount(int nCount)
{
    // The bound keeps the byte size within int. A refused count empties the buffer, but its block
    // stays for the next use.
    if (nCount < 0 || nCount > INT_MAX / (int)sizeof(KLineRecord))
    {
        m_nCount = 0;
        return FALSE;
    }
    if (nCount > m_nCapacity)
    {
        KLineRecord* pNew = static_cast<KLineRecord*>(malloc((size_t)nCount * sizeof(KLineRecord)));
        if (pNew == NULL)
        {
            m_nCount = 0;
            return FALSE;
        }
        free(m_pRecords);
        m_pRecords = pNew;
        m_nCapacity = nCount;
    }
    m_nCount = nCount;
    return TRUE;
}

BOOL KLineRecordBuffer::Assign(const KLineRecord* pSource, int nCount)
{
    // Unlike in SetCount, a refusal leaves the old records and their count as they were.
    if (pSource == NULL || nCount < 0 || nCount > INT_MAX / (int)sizeof(KLineRecord))
        return FALSE;
    if (nCount > m_nCapacity)
    {
        // The source may lie in the old block: copy before it is freed.
        KLineRecord* pNew = static_cast<KLineRecord*>(malloc((size_t)nCount * sizeof(KLineRecord)));
        if (pNew == NULL)
            return FALSE;
        memcpy(pNew, pSource, (size_t)nCount * sizeof(KLineRecord));
        free(m_pRecords);
        m_pRecords = pNew;
        m_nCapacity = nCount;
    }
    else if (pSource != m_pRecords)
    {
        // The source may overlap the block, as when records from index 5 on are moved to the
        // front, so memcpy would not do.
        memmove(m_pRecords, pSource, (size_t)nCount * sizeof(KLineRecord));
    }
    m_nCount = nCount;
    return TRUE;
}

void KLineRecordBuffer::Truncate(int nCount)
{
    if (nCount >= 0 && nCount < m_nCount)
        m_nCount = nCount;
}

void KLineRecordBuffer::Free()
{
    free(m_pRecords);
    m_pRecords = NULL;
    m_nCount = 0;
    m_nCapacity = 0;
}
