// CMapStringToString: the CMap instantiation and its run-time class.
#include "fw/MapStringToString.h"

// Instantiates the map from strings to strings and finds stored keys, leaving serialization to the
// base template.
template class CMap<CString, LPCTSTR, CString, LPCTSTR>;

IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

CMapStringToString::CMapStringToString(INT_PTR nBlockSize) : CMap<CString, LPCTSTR, CString, LPCTSTR>(nBlockSize) {}
CMapStringToString::~CMapStringToString() {}

BOOL CMapStringToString::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    const CPair* pPair = PLookup(key);
    // On a miss rKey keeps whatever the caller had in it.
    if (pPair == NULL)
        return FALSE;
    rKey = pPair->key;
    return TRUE;
}
