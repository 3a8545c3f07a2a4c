// CMapStringToOb: the CMap instantiation and its run-time class.
#include "fw/MapStringToOb.h"
#include "fw/ObMapSerialize.h"

// Instantiates the map from strings to object pointers once for the whole program, finds stored
// keys and serializes the associations after the base class part.
template class CMap<CString, LPCTSTR, CObject*, CObject*>;

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)

CMapStringToOb::CMapStringToOb(INT_PTR nBlockSize) : CMap<CString, LPCTSTR, CObject*, CObject*>(nBlockSize) {}
CMapStringToOb::~CMapStringToOb() {}

BOOL CMapStringToOb::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    const CPair* pPair = PLookup(key);
    // A miss leaves rKey unchanged, so callers must test the result.
    if (pPair == NULL)
        return FALSE;
    rKey = pPair->key;
    return TRUE;
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    CollDetail::SerializeObMap(*this, ar);
}
