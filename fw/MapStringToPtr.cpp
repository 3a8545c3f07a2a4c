// CMapStringToPtr: the CMap instantiation and its run-time class.
#include "fw/MapStringToPtr.h"

// Instantiates the map from strings to void pointers and finds stored keys; Serialize adds none of
// the associations to the archive.
template class CMap<CString, LPCTSTR, void*, void*>;

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)

CMapStringToPtr::CMapStringToPtr(INT_PTR nBlockSize) : CMap<CString, LPCTSTR, void*, void*>(nBlockSize) {}
CMapStringToPtr::~CMapStringToPtr() {}

BOOL CMapStringToPtr::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    const CPair* pPair = PLookup(key);
    // A miss leaves rKey unchanged, so the result must be tested first.
    if (pPair == NULL)
        return FALSE;
    rKey = pPair->key;
    return TRUE;
}

void CMapStringToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
