// CMapStringToPtr: a map from CString keys to void pointers.
#pragma once
#include "fw/Map.h"

extern template class CMap<CString, LPCTSTR, void*, void*>;

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    CMapStringToPtr(INT_PTR nBlockSize = 10);
    virtual ~CMapStringToPtr();

    // The stored key equal to key (its characters stay valid while the key
    // is in the map); FALSE when there is none.
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
