// CDWordArray: the CArray instantiation and its run-time class.
#include "fw/DWordArray.h"

template class CArray<DWORD, DWORD>;

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)

CDWordArray::CDWordArray() {}
CDWordArray::~CDWordArray() {}
