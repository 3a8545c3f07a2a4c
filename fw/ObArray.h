// CObArray: an array of CObject pointers. The objects are not owned:
// RemoveAll and the destructor leave them alone.
#pragma once
#include "fw/Array.h"

extern template class CArray<CObject*, CObject*>;

class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray();
    virtual ~CObArray();

    // Archive form: count, then each object through WriteObject/ReadObject.
    virtual void Serialize(CArchive& ar);
};
