// CUIntArray: the CArray instantiation and its run-time class.
#include "fw/UIntArray.h"

template class CArray<UINT, UINT>;

IMPLEMENT_DYNAMIC(CUIntArray, CObject)

CUIntArray::CUIntArray() {}
CUIntArray::~CUIntArray() {}

void CUIntArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}
