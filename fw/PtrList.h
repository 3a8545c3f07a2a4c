// CPtrList: a list of void pointers. The pointees are not owned.
#pragma once
#include "fw/List.h"

extern template class CList<void*, void*>;

class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    CPtrList(INT_PTR nBlockSize = 10);
    virtual ~CPtrList();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
