// CMapStringToOb: a map from CString keys to CObject pointers (not owned).
#pragma once
#include "fw/Map.h"

extern template class CMap<CString, LPCTSTR, CObject*, CObject*>;

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    CMapStringToOb(INT_PTR nBlockSize = 10);
    virtual ~CMapStringToOb();

    // The stored key equal to key (its characters stay valid while the key
    // is in the map); FALSE when there is none.
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;

    // Archive form: count, then per association the key string and the object
    // (WriteObject/ReadObject), in iteration order.
    virtual void Serialize(CArchive& ar);
};
