/*
 * Keeps one owned array of ints in which -1 marks an empty slot, so -1 cannot be held as a value.
 * The text, key and entry forms work out a slot number and end in SetAt or GetAt, which check
 * range and occupancy. Create has to run first; until then a store returns 0 and a lookup NULL.
 */
#include "market/IndexHashTable.h"
#include "base/StockEntry.h"
#include "market/StockRules.h"
#include <new>

CIndexHashTable::CIndexHashTable() : m_pSlots(NULL), m_nCount(0)
{
}

CIndexHashTable::~CIndexHashTable()
{
    RemoveAll();
}

int CIndexHashTable::Create(int nCount)
{
    // The old slots go first, so a count below 1 or a failed allocation leaves an empty table, not
    // the earlier one.
    RemoveAll();
    if (nCount < 1)
        return 0;
    m_pSlots = new (std::nothrow) int[nCount];
    if (m_pSlots == NULL)
        return 0;
    m_nCount = nCount;
    for (int i = 0; i < nCount; i++)
        m_pSlots[i] = -1;
    return 1;
}

int CIndexHashTable::SetAt(int nSlot, const int* pValue)
{
    if (m_pSlots == NULL || pValue == NULL || nSlot < 0 || nSlot >= m_nCount || m_pSlots[nSlot] != -1)
        return 0;
    m_pSlots[nSlot] = *pValue;
    return 1;
}

int CIndexHashTable::SetAtText(LPCSTR lpszText, const int* pValue)
{
    if (lpszText == NULL || m_nCount < 1)
        return 0;
    return SetAt((int)HashText(lpszText, (UINT)m_nCount), pValue);
}

int CIndexHashTable::SetAtText(const CString& strText, const int* pValue)
{
    return SetAtText(strText.GetString(), pValue);
}

int CIndexHashTable::SetAtKey(const StockKey* pKey, const int* pValue)
{
    if (pKey == NULL)
        return 0;
    // A code hash at or past the slot count is refused by SetAt, not wrapped: with 1000 slots,
    // hash 1200 stores nothing.
    return SetAt((int)HashStockCode(pKey), pValue);
}

int CIndexHashTable::SetAtEntry(const StockEntry* pEntry, const int* pValue)
{
    return pEntry != NULL ? SetAtKey(&pEntry->m_key, pValue) : 0;
}

void CIndexHashTable::RemoveAll()
{
    delete[] m_pSlots;
    m_pSlots = NULL;
    m_nCount = 0;
}

int* CIndexHashTable::GetAt(int nSlot) const
{
    if (m_pSlots == NULL || nSlot < 0 || nSlot >= m_nCount || m_pSlots[nSlot] == -1)
        return NULL;
    // The pointer leads into the table itself: writing through it changes the slot, and Create or
    // RemoveAll makes it invalid.
    return &m_pSlots[nSlot];
}

int* CIndexHashTable::GetAtText(LPCSTR lpszText) const
{
    if (lpszText == NULL || m_nCount < 1)
        return NULL;
    return GetAt((int)HashText(lpszText, (UINT)m_nCount));
}

int* CIndexHashTable::GetAtText(const CString& strText) const
{
    return GetAtText(strText.GetString());
}

int* CIndexHashTable::GetAtKey(const StockKey* pKey) const
{
    if (pKey == NULL)
        return NULL;
    UINT nSlot = HashStockCode(pKey);
    return nSlot < (UINT)m_nCount ? GetAt((int)nSlot) : NULL;
}

int* CIndexHashTable::GetAtEntry(const StockEntry* pEntry) const
{
    return pEntry != NULL ? GetAtKey(&pEntry->m_key) : NULL;
}
