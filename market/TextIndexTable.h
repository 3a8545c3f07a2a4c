// CTextIndexTable: a map from texts (codes, names, pinyin initials) to value
// cells. A market table keeps three: the code index owns the int16 index
// cells, the name and pinyin indexes share them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"

class StockEntry;

#pragma pack(push, 1)
class CTextIndexTable
{
public:
    // bShared: the values belong to another index and are never freed here.
    explicit CTextIndexTable(BOOL bShared = FALSE);
    virtual ~CTextIndexTable();

    // Empties the index and makes a map sized for nSize entries; returns 1.
    virtual int Create(int nSize);
    // 0 without a map, for a NULL text or when the text is present (the
    // value is then not stored and stays the caller's); else 1.
    virtual int Add(const CString& strText, void* pValue);
    virtual int Add(LPCSTR lpszText, void* pValue);
    virtual int AddByEntry(const StockEntry* pEntry, void* pValue);
    virtual int AddByKey(const StockKey* pKey, void* pValue);
    // Removes a text; frees its value unless shared. 0 when absent.
    virtual int Remove(const CString& strText);
    // Frees the values (unless shared) and deletes the map.
    virtual void RemoveAll();
    virtual void* Lookup(LPCSTR lpszText) const;
    virtual void* Lookup(const CString& strText) const;
    virtual void* LookupByKey(const StockKey* pKey) const;
    virtual void* LookupByEntry(const StockEntry* pEntry) const;

    BOOL IsCreated() const { return m_pMap != NULL; }
    INT_PTR GetCount() const { return m_pMap != NULL ? m_pMap->GetCount() : 0; }

private:
    CTextIndexTable(const CTextIndexTable&) = delete;
    CTextIndexTable& operator=(const CTextIndexTable&) = delete;

    CMapStringToPtr* m_pMap;
    int m_nSize;
    BYTE m_bShared;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(CTextIndexTable) == 13, "part of the market table's layout");
