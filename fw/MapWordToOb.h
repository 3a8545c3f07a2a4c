// CMapWordToOb: a map from WORD keys to CObject pointers (not owned).
#pragma once
#include "fw/Map.h"

extern template class CMap<WORD, WORD, CObject*, CObject*>;

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapWordToOb)
public:
    CMapWordToOb(INT_PTR nBlockSize = 10);
    virtual ~CMapWordToOb();

    // Archive form: count, then per association the WORD key and the object
    // (WriteObject/ReadObject), in iteration order.
    virtual void Serialize(CArchive& ar);
};
