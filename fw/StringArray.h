// CStringArray: an array of CStrings.
// Archive form: count, then each string (CArray::Serialize).
#pragma once
#include "fw/Array.h"

extern template class CArray<CString, const CString&>;

class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray();
    virtual ~CStringArray();
};
