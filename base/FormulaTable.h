// CFormulaTable: a formula table: entries (formula values of the engine) by
// key, the key being the formula's kind character followed by its name, and
// in the order they were set. The table does not own its entries.
//
// Everything here is inline: the display settings (library base) keep such
// tables without linking to the formula library. Every change of the keys
// takes a new name stamp (FormulaNameStamp.h): what the engine worked out
// from what its names find is worked out again.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/FormulaKind.h"
#include "base/FormulaNameStamp.h"

class CValue;

class CFormulaTable : public CMapStringToPtr
{
public:
    CFormulaTable() : m_pOrdered(NULL) {}
    virtual ~CFormulaTable() { delete m_pOrdered; }

    // A key already present gives up its old entry (taken out of the order);
    // then the key maps to the entry and the entry is appended to the order.
    void SetAt(const CString& strKey, CValue* pEntry)
    {
        void* pOld = NULL;
        if (CMapStringToPtr::Lookup(strKey, pOld))
        {
            RemoveValue((CValue*)pOld);
            CMapStringToPtr::RemoveKey(strKey);
        }
        CMapStringToPtr::SetAt(strKey, pEntry);
        TakeFormulaNameStamp();
        if (m_pOrdered == NULL)
            m_pOrdered = new CPtrArray;
        m_pOrdered->Add(pEntry);
    }

    // The key maps to the entry; the order is not touched (the entry a key
    // held before is neither taken out of the order nor deleted).
    void SetIndexOnly(const CString& strKey, CValue* pEntry)
    {
        CMapStringToPtr::SetAt(strKey, pEntry);
        TakeFormulaNameStamp();
    }

    // Takes every occurrence of the entry out of the order (not out of the map).
    void RemoveValue(CValue* pEntry)
    {
        if (m_pOrdered == NULL)
            return;
        for (INT_PTR i = m_pOrdered->GetSize() - 1; i >= 0; i--)
        {
            if (m_pOrdered->GetAt(i) == pEntry)
                m_pOrdered->RemoveAt(i);
        }
    }

    // Empties the map and deletes the order; the entries are not deleted.
    void RemoveAll()
    {
        CMapStringToPtr::RemoveAll();
        TakeFormulaNameStamp();
        delete m_pOrdered;
        m_pOrdered = NULL;
    }

    // Looks up kind character + name.
    BOOL LookupFormula(const CString& strName, int nKind, CValue*& pEntry) const
    {
        return LookupNameMap(MakeFormulaKey(strName, nKind), pEntry);
    }
    BOOL LookupNameMap(const CString& strKey, CValue*& pEntry) const
    {
        void* p = NULL;
        if (!CMapStringToPtr::Lookup(strKey, p))
            return FALSE;
        pEntry = (CValue*)p;
        return TRUE;
    }
    // Removes the key kind character + name from the map (not from the order).
    BOOL RemoveFormula(const CString& strName, int nKind) { return RemoveKey(MakeFormulaKey(strName, nKind)); }
    // Removes the key from the map (not its entry from the order).
    BOOL RemoveKey(LPCTSTR lpszKey)
    {
        TakeFormulaNameStamp();
        return CMapStringToPtr::RemoveKey(lpszKey);
    }

    // The entries in the order they were set; null before the first SetAt.
    const CPtrArray* GetOrdered() const { return m_pOrdered; }
    INT_PTR GetOrderedCount() const { return m_pOrdered != NULL ? m_pOrdered->GetSize() : 0; }
    CValue* GetOrderedAt(INT_PTR n) const
    {
        return m_pOrdered != NULL && n >= 0 && n < m_pOrdered->GetSize() ? (CValue*)m_pOrdered->GetAt(n) : NULL;
    }

private:
    // The keys change through the members above alone (each takes a stamp).
    using CMapStringToPtr::operator[];

    CFormulaTable(const CFormulaTable&) = delete;
    CFormulaTable& operator=(const CFormulaTable&) = delete;

    CPtrArray* m_pOrdered;   // created by the first SetAt
};
