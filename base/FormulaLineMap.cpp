/*
 * Keeps objects in a hash map by key, with a separate pointer array recording the order of SetAt
 * calls. SetAt maintains both, while AddIfAbsent and RemoveKey change the map alone. Insertions
 * and removals call Changed, which takes a new process-wide stamp and so makes results worked out
 * earlier count as stale.
 */
#include "base/FormulaLineMap.h"
#include "base/Expression.h"
#include "base/FormulaKind.h"
#include "base/FormulaNameStamp.h"
#include "base/Value.h"

IMPLEMENT_DYNCREATE(FormulaLineMap, CMapStringToOb)

FormulaLineMap::FormulaLineMap() : m_pOrder(NULL), m_nStamp(0)
{
    InitHashTable(10);
    Changed();
}

void FormulaLineMap::Changed()
{
    m_nStamp = TakeFormulaNameStamp();
}

BOOL FormulaLineMap::RemoveKey(LPCTSTR lpszKey)
{
    Changed();
    return CMapStringToOb::RemoveKey(lpszKey);
}

FormulaLineMap::~FormulaLineMap()
{
    delete m_pOrder;
}

void FormulaLineMap::SetAt(LPCTSTR lpszKey, CObject* pValue)
{
    CObject* pOld = NULL;
    // A different old object is deleted; the same object set again only moves to the end of the
    // order.
    if (CMapStringToOb::Lookup(lpszKey, pOld) && pOld != pValue)
    {
        RemoveFromOrder(pOld);
        delete pOld;
    }
    else if (pOld == pValue && pOld != NULL)
        RemoveFromOrder(pOld);
    CMapStringToOb::SetAt(lpszKey, pValue);
    if (m_pOrder == NULL)
        m_pOrder = new CPtrArray;
    m_pOrder->Add(pValue);
    Changed();
}

FormulaLineMap* FormulaLineMap::Clear(bool bDeleteTable)
{
    POSITION pos = GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        CObject* pValue = NULL;
        GetNextAssoc(pos, strKey, pValue);
        delete pValue;
    }
    RemoveAll();
    delete m_pOrder;
    m_pOrder = NULL;
    Changed();
    if (bDeleteTable)
    {
        // The table must have been created with new, and the caller may not use it afterwards.
        delete this;
        return NULL;
    }
    return this;
}

CObject* FormulaLineMap::LookupNameMap(LPCTSTR lpszKey) const
{
    CObject* pValue = NULL;
    return CMapStringToOb::Lookup(lpszKey, pValue) ? pValue : NULL;
}

CObject* FormulaLineMap::LookupFormula(int nKind, LPCTSTR lpszName) const
{
    return LookupNameMap(MakeFormulaKey(lpszName, nKind));
}

BOOL FormulaLineMap::RemoveFormula(LPCTSTR lpszName, const CExpression* pFormula)
{
    // A formula of kind 1 named MA gives the key "1MA"; a null formula gives "MA".
    CString strKey = pFormula != NULL ? MakeFormulaKey(lpszName, pFormula->GetKind()) : CString(lpszName);
    return RemoveKey(strKey);
}

void FormulaLineMap::RemoveFromOrder(CObject* pValue)
{
    if (m_pOrder == NULL)
        return;
    Changed();
    // Going backwards keeps the indexes still to be visited valid after RemoveAt.
    for (INT_PTR i = m_pOrder->GetSize() - 1; i >= 0; i--)
    {
        if (m_pOrder->GetAt(i) == pValue)
            m_pOrder->RemoveAt(i);
    }
}

CString FormulaLineMap::KeyOf(const CObject* pValue) const
{
    // The pairs in place: only the key found is copied.
    for (const CPair* pPair = PGetFirstAssoc(); pPair != NULL; pPair = PGetNextAssoc(pPair))
    {
        if (pPair->value == pValue)
            return pPair->key;
    }
    return CString();
}

CObject* FormulaLineMap::AddIfAbsent(LPCTSTR lpszName, CObject* pValue)
{
    CString strKey = lpszName != NULL ? lpszName : "";
    CValue* pFormulaValue = AsFormulaValue(pValue);
    // A value with key text "1MA" given under the name "MA" is stored as "1MA"; an empty name
    // stays the key.
    if (!strKey.IsEmpty() && pFormulaValue != NULL && !pFormulaValue->GetKeyText().IsEmpty())
        strKey = pFormulaValue->GetKeyText();
    CObject* pFound = NULL;
    if (CMapStringToOb::Lookup(strKey, pFound))
        return NULL;
    CMapStringToOb::SetAt(strKey, pValue);
    Changed();
    return pValue;
}
