// CPtrList: the CList instantiation and its run-time class.
#include "fw/PtrList.h"

template class CList<void*, void*>;

IMPLEMENT_DYNAMIC(CPtrList, CObject)

CPtrList::CPtrList(INT_PTR nBlockSize) : CList<void*, void*>(nBlockSize) {}
CPtrList::~CPtrList() {}

void CPtrList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
