// CStringList: the CList instantiation and its run-time class.
#include "fw/StringList.h"

template class CList<CString, const CString&>;

IMPLEMENT_SERIAL(CStringList, CObject, 0)

CStringList::CStringList(INT_PTR nBlockSize) : CList<CString, const CString&>(nBlockSize) {}
CStringList::~CStringList() {}
