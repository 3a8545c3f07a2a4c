// CMapStringToString: a map from CString keys to CString values.
// Archive form: count, then key and value strings per association
// in iteration order (CMap::Serialize).
#pragma once
#include "fw/Map.h"

extern template class CMap<CString, LPCTSTR, CString, LPCTSTR>;

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    CMapStringToString(INT_PTR nBlockSize = 10);
    virtual ~CMapStringToString();

    // The stored key equal to key (its characters stay valid while the key
    // is in the map); FALSE when there is none.
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
};
