// CWordArray: an array of WORDs.
// Archive form: count, then the WORDs as raw bytes (CArray::Serialize).
#pragma once
#include "fw/Array.h"

extern template class CArray<WORD, WORD>;

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
public:
    CWordArray();
    virtual ~CWordArray();
};
