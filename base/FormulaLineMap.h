// FormulaLineMap: a name table of the formula engine: named objects (formula
// values, numeric values, built-in functions) by name in key form, also kept
// in insertion order. It owns its objects: a replaced or cleared object is
// deleted.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CExpression;

class FormulaLineMap : public CMapStringToOb
{
    DECLARE_DYNCREATE(FormulaLineMap)
public:
    FormulaLineMap();
    virtual ~FormulaLineMap();   // deletes the order, not the objects (see Clear)

    // A key already present: its old object leaves the order and is deleted.
    // Then the key maps to the object, which is appended to the order.
    void SetAt(LPCTSTR lpszKey, CObject* pValue);
    // Deletes every object, removes all keys and the order; with bDeleteTable
    // deletes the table too and returns null, else returns the table.
    FormulaLineMap* Clear(bool bDeleteTable);
    // The object of the key, or null.
    CObject* LookupNameMap(LPCTSTR lpszKey) const;
    // The object under kind character + name.
    CObject* LookupFormula(int nKind, LPCTSTR lpszName) const;
    // Removes the key kind character of the formula + name (the plain name
    // for a null formula); the object stays and keeps its place in the order.
    BOOL RemoveFormula(LPCTSTR lpszName, const CExpression* pFormula);
    // Stores the value under its own key (a formula value's key text) when
    // both a name and a value are given, else under the name, without
    // touching the order; null when the key is taken already, else the value.
    CObject* AddIfAbsent(LPCTSTR lpszName, CObject* pValue);
    // The key under which the object is stored, or empty.
    CString KeyOf(const CObject* pValue) const;
    // Takes every occurrence of the object out of the order; not deleted.
    void RemoveFromOrder(CObject* pValue);

    const CPtrArray* GetOrder() const { return m_pOrder; }
    // A number that no other table of the process has had and this one
    // has had since its last change (an insertion, a removal, Clear): what
    // a caller worked out from the names and the order stays right while
    // the table's stamp is the one it was worked out at.
    LONG GetStamp() const { return m_nStamp; }

    // The key is removed; the table's stamp changes.
    BOOL RemoveKey(LPCTSTR lpszKey);

private:
    void Changed();

    CPtrArray* m_pOrder;   // created on the first insertion
    LONG m_nStamp;
};
