// CByteArray: the CArray instantiation and its run-time class.
#include "fw/ByteArray.h"

template class CArray<BYTE, BYTE>;

IMPLEMENT_SERIAL(CByteArray, CObject, 0)

CByteArray::CByteArray() {}
CByteArray::~CByteArray() {}
