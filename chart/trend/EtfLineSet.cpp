/*
 * Holds a set of lines by id, each with a style and a data buffer. The map finds a record by id,
 * while a separate list keeps the order in which lines were added; AddLine and RemoveAll change
 * both together. A line starts without data, SetData gives it a zeroed buffer, and the set owns
 * records and buffers but only borrows the styles.
 */
#include "chart/trend/EtfLineSet.h"
#include "chart/trend/EtfLineStyles.h"
#include <new>

namespace {
void DeleteBuffer(BYTE* pData, long)
{
    delete[] pData;
}
} // namespace

CEtfLineSet::CEtfLineSet() : m_map(10), m_pfnRelease(DeleteBuffer)
{
    memset(m_awSelected, 0, sizeof(m_awSelected));
    GetEtfLineStyle(0);
}

CEtfLineSet::~CEtfLineSet()
{
    RemoveAll();
}

void CEtfLineSet::AddLine(WORD wId)
{
    // Adding an id twice keeps the existing record and its data.
    if (HasLine(wId))
        return;
    EtfLineRecord* pRecord = new (std::nothrow) EtfLineRecord;
    if (pRecord == NULL)
        return;
    pRecord->pData = NULL;
    pRecord->lSize = 0;
    pRecord->pStyle = GetEtfLineStyle(wId);
    m_map.SetAt(wId, pRecord);
    m_order.Add(wId);
}

void CEtfLineSet::AddLines(const short* pIds)
{
    // The list ends at -1, so that id cannot be added this way.
    for (; pIds != NULL && *pIds != -1; pIds++)
        AddLine((WORD)*pIds);
}

BOOL CEtfLineSet::HasLine(WORD wId) const
{
    void* p = NULL;
    return m_map.Lookup(wId, p);
}

int CEtfLineSet::GetLineIds(WORD* pOut, int nMax) const
{
    int n = 0;
    // Price and volume lines are left out and do not count towards nMax.
    for (INT_PTR i = 0; i < m_order.GetSize() && n < nMax; i++)
        if (m_order[i] != ETF_LINE_PRICE && m_order[i] != ETF_LINE_VOLUME)
            pOut[n++] = m_order[i];
    return n;
}

void CEtfLineSet::SetSelected(const WORD awIds[4])
{
    memcpy(m_awSelected, awIds, sizeof(m_awSelected));
}

void CEtfLineSet::GetSelected(WORD awIds[4]) const
{
    memcpy(awIds, m_awSelected, sizeof(m_awSelected));
}

BOOL CEtfLineSet::IsSelected(WORD wId) const
{
    for (WORD w : m_awSelected)
        if (w == wId)
            return TRUE;
    return FALSE;
}

int CEtfLineSet::ForEachLine(LineRoutine pfnRoutine, void* pArgument)
{
    // Lines are visited in the order added. The size is read each round, so a line the routine
    // adds is visited too.
    for (INT_PTR i = 0; pfnRoutine != NULL && i < m_order.GetSize(); i++)
    {
        void* p = NULL;
        if (m_map.Lookup(m_order[i], p))
            pfnRoutine(m_order[i], static_cast<EtfLineRecord*>(p), pArgument);
    }
    return 1;
}

BYTE* CEtfLineSet::SetData(WORD wId, long lSize)
{
    void* p = NULL;
    if (lSize <= 0 || !m_map.Lookup(wId, p))
        return NULL;
    EtfLineRecord* pRecord = static_cast<EtfLineRecord*>(p);
    BYTE* pData = new (std::nothrow) BYTE[lSize];
    if (pData == NULL)
        return NULL;
    // The old buffer is released only once the new one exists, so a failed allocation leaves the
    // line unchanged. Old contents are not copied, and pointers handed out earlier become invalid.
    memset(pData, 0, lSize);
    if (pRecord->pData != NULL)
        m_pfnRelease(pRecord->pData, pRecord->lSize);
    pRecord->pData = pData;
    pRecord->lSize = lSize;
    return pData;
}

void CEtfLineSet::ClearData()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        WORD wId;
        void* p;
        m_map.GetNextAssoc(pos, wId, p);
        EtfLineRecord* pRecord = static_cast<EtfLineRecord*>(p);
        // Buffers are zeroed in place, so sizes and pointers handed out stay valid.
        if (pRecord->pData != NULL && pRecord->lSize > 0)
            memset(pRecord->pData, 0, pRecord->lSize);
    }
}

BYTE* CEtfLineSet::Lookup(WORD wId, LineStyleItem** ppStyle) const
{
    void* p = NULL;
    // NULL comes back for an unknown id and also for a line without data; only a known id fills
    // ppStyle.
    if (!m_map.Lookup(wId, p))
        return NULL;
    EtfLineRecord* pRecord = static_cast<EtfLineRecord*>(p);
    if (ppStyle != NULL)
        *ppStyle = pRecord->pStyle;
    return pRecord->pData;
}

void CEtfLineSet::RemoveAll()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL)
    {
        WORD wId;
        void* p;
        m_map.GetNextAssoc(pos, wId, p);
        EtfLineRecord* pRecord = static_cast<EtfLineRecord*>(p);
        // The buffer goes through the release routine, which needs the record's size, so the
        // record is deleted after it.
        if (pRecord->pData != NULL)
            m_pfnRelease(pRecord->pData, pRecord->lSize);
        delete pRecord;
    }
    // Until this call the map still holds pointers to deleted records, so nothing may look up a
    // line in between.
    m_map.RemoveAll();
    m_order.RemoveAll();
}
