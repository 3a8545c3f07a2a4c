// CDWordArray: an array of DWORDs.
// Archive form: count, then the DWORDs as raw bytes (CArray::Serialize).
#pragma once
#include "fw/Array.h"

extern template class CArray<DWORD, DWORD>;

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
public:
    CDWordArray();
    virtual ~CDWordArray();
};
