// CPtrArray: an array of void pointers. The pointees are not owned.
#pragma once
#include "fw/Array.h"

extern template class CArray<void*, void*>;

class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray();
    virtual ~CPtrArray();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
