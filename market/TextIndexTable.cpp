/*
 * Keeps a string map whose values are raw memory cells, and frees them only when the index is not
 * shared. Create must come before Add, since without a map additions are refused and lookups give
 * NULL. The key and entry variants reduce to the code text and then use the text functions. An
 * owner and its shared indexes hold the same pointers, so once the owner frees a cell the shared
 * ones must no longer use it.
 */
#include "market/TextIndexTable.h"
#include "base/StockEntry.h"

CTextIndexTable::CTextIndexTable(BOOL bShared)
    : m_pMap(NULL), m_nSize(0), m_bShared(bShared ? 1 : 0)
{
}

CTextIndexTable::~CTextIndexTable()
{
    RemoveAll();
}

int CTextIndexTable::Create(int nSize)
{
    RemoveAll();
    if (m_pMap == NULL)
        m_pMap = new CMapStringToPtr(10);
    m_nSize = nSize;
    // The size sets the number of hash slots, not a limit, and has to be set while the map is
    // still empty.
    if (nSize > 0)
        m_pMap->InitHashTable((UINT)nSize);
    return 1;
}

int CTextIndexTable::Add(const CString& strText, void* pValue)
{
    if (m_pMap == NULL)
        return 0;
    void* pOld;
    // SetAt would replace the old pointer, and an owning index would then lose a cell without
    // freeing it.
    if (m_pMap->Lookup(strText, pOld))
        return 0;
    m_pMap->SetAt(strText, pValue);
    return 1;
}

int CTextIndexTable::Add(LPCSTR lpszText, void* pValue)
{
    if (lpszText == NULL)
        return 0;
    return Add(CString(lpszText), pValue);
}

int CTextIndexTable::AddByEntry(const StockEntry* pEntry, void* pValue)
{
    if (pEntry == NULL)
        return 0;
    return AddByKey(&pEntry->m_key, pValue);
}

int CTextIndexTable::AddByKey(const StockKey* pKey, void* pValue)
{
    if (m_pMap == NULL || pKey == NULL)
        return 0;
    char szCode[7];
    return Add(StockCodeText(*pKey, szCode), pValue);
}

int CTextIndexTable::Remove(const CString& strText)
{
    if (m_pMap == NULL)
        return 0;
    void* pValue;
    if (!m_pMap->Lookup(strText, pValue))
        return 0;
    // Freed as raw memory without a destructor call, so values must come from operator new and
    // need no cleanup of their own.
    if (!m_bShared)
        ::operator delete(pValue);
    m_pMap->RemoveKey(strText);
    return 1;
}

void CTextIndexTable::RemoveAll()
{
    CMapStringToPtr* pMap = m_pMap;
    // The member is cleared first, so a second call finds nothing to free; the index stays
    // unusable until Create.
    m_pMap = NULL;
    if (pMap == NULL)
        return;
    if (!m_bShared)
    {
        POSITION pos = pMap->GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            void* pValue;
            pMap->GetNextAssoc(pos, strKey, pValue);
            ::operator delete(pValue);
        }
    }
    pMap->RemoveAll();
    delete pMap;
}

void* CTextIndexTable::Lookup(LPCSTR lpszText) const
{
    if (m_pMap == NULL || lpszText == NULL)
        return NULL;
    void* pValue;
    // A stored NULL value looks the same as an absent text.
    return m_pMap->Lookup(lpszText, pValue) ? pValue : NULL;
}

void* CTextIndexTable::Lookup(const CString& strText) const
{
    return Lookup(strText.GetString());
}

void* CTextIndexTable::LookupByKey(const StockKey* pKey) const
{
    if (pKey == NULL)
        return NULL;
    char szCode[7];
    return Lookup(StockCodeText(*pKey, szCode));
}

void* CTextIndexTable::LookupByEntry(const StockEntry* pEntry) const
{
    return pEntry != NULL ? LookupByKey(&pEntry->m_key) : NULL;
}
