// CMapPtrToPtr: a map from void pointer keys to void pointers.
#pragma once
#include "fw/Map.h"

extern template class CMap<void*, void*, void*, void*>;

class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    CMapPtrToPtr(INT_PTR nBlockSize = 10);
    virtual ~CMapPtrToPtr();

    // Not written to archives: does what CObject::Serialize does.
    virtual void Serialize(CArchive& ar);
};
