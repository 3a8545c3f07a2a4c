// CIndexHashTable: a direct-mapped table of int32 slots addressed by a slot
// number, a text hash or the code hash of a stock key. No collision handling:
// the first value stored in a slot stays. Base of objects of other modules.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

class StockEntry;

#pragma pack(push, 1)
class CIndexHashTable
{
public:
    CIndexHashTable();
    virtual ~CIndexHashTable();

    // Makes nCount empty slots (-1); 0 when nCount < 1.
    virtual int Create(int nCount);
    // Stores *pValue into an empty slot within range; 1 when stored.
    virtual int SetAt(int nSlot, const int* pValue);
    virtual int SetAtText(const CString& strText, const int* pValue);
    virtual int SetAtText(LPCSTR lpszText, const int* pValue);
    // The slot is the code hash of the key (below 999999, not reduced).
    virtual int SetAtEntry(const StockEntry* pEntry, const int* pValue);
    virtual int SetAtKey(const StockKey* pKey, const int* pValue);
    virtual void RemoveAll();
    // The slot when it exists, is in range and holds a value; else NULL.
    virtual int* GetAt(int nSlot) const;
    virtual int* GetAtText(LPCSTR lpszText) const;
    virtual int* GetAtText(const CString& strText) const;
    virtual int* GetAtKey(const StockKey* pKey) const;
    virtual int* GetAtEntry(const StockEntry* pEntry) const;

    int GetCount() const { return m_nCount; }

private:
    CIndexHashTable(const CIndexHashTable&) = delete;
    CIndexHashTable& operator=(const CIndexHashTable&) = delete;

    int* m_pSlots;
    int m_nCount;
};
#pragma pack(pop)
