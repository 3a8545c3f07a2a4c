// CByteArray: an array of bytes.
// Archive form: count, then the bytes (CArray::Serialize).
#pragma once
#include "fw/Array.h"

extern template class CArray<BYTE, BYTE>;

class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
public:
    CByteArray();
    virtual ~CByteArray();
};
