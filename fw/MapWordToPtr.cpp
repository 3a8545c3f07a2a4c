// CMapWordToPtr: the CMap instantiation and its run-time class.
#include "fw/MapWordToPtr.h"

template class CMap<WORD, WORD, void*, void*>;

IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

CMapWordToPtr::CMapWordToPtr(INT_PTR nBlockSize) : CMap<WORD, WORD, void*, void*>(nBlockSize) {}
CMapWordToPtr::~CMapWordToPtr() {}

void CMapWordToPtr::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
