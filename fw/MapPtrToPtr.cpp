// CMapPtrToPtr: the CMap instantiation and its run-time class.
#include "fw/MapPtrToPtr.h"

template class CMap<void*, void*, void*, void*>;

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

CMapPtrToPtr::CMapPtrToPtr(INT_PTR nBlockSize) : CMap<void*, void*, void*, void*>(nBlockSize) {}
CMapPtrToPtr::~CMapPtrToPtr() {}

void CMapPtrToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
