// CPtrArray: the CArray instantiation and its run-time class.
#include "fw/PtrArray.h"

template class CArray<void*, void*>;

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

CPtrArray::CPtrArray() {}
CPtrArray::~CPtrArray() {}

void CPtrArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
