// CObList: a list of CObject pointers. The objects are not owned.
#pragma once
#include "fw/List.h"

extern template class CList<CObject*, CObject*>;

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    CObList(INT_PTR nBlockSize = 10);
    virtual ~CObList();

    // Archive form: count, then each object through WriteObject/ReadObject.
    virtual void Serialize(CArchive& ar);
};
