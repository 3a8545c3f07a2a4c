// CStringArray: the CArray instantiation and its run-time class.
#include "fw/StringArray.h"

template class CArray<CString, const CString&>;

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

CStringArray::CStringArray() {}
CStringArray::~CStringArray() {}
