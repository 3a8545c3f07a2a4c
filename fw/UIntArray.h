// CUIntArray: an array of UINTs.
#pragma once
#include "fw/Array.h"

extern template class CArray<UINT, UINT>;

class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
public:
    CUIntArray();
    virtual ~CUIntArray();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
