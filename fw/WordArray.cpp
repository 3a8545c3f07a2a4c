// CWordArray: the CArray instantiation and its run-time class.
#include "fw/WordArray.h"

template class CArray<WORD, WORD>;

IMPLEMENT_SERIAL(CWordArray, CObject, 0)

CWordArray::CWordArray() {}
CWordArray::~CWordArray() {}
