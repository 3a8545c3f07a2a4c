// CMapWordToPtr: a map from WORD keys to void pointers.
#pragma once
#include "fw/Map.h"

extern template class CMap<WORD, WORD, void*, void*>;

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    CMapWordToPtr(INT_PTR nBlockSize = 10);
    virtual ~CMapWordToPtr();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
