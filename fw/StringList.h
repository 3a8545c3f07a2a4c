// CStringList: a list of CStrings.
// Archive form: count, then each string (CList::Serialize).
#pragma once
#include "fw/List.h"

extern template class CList<CString, const CString&>;

class CStringList : public CList<CString, const CString&>
{
    DECLARE_SERIAL(CStringList)
public:
    CStringList(INT_PTR nBlockSize = 10);
    virtual ~CStringList();
};
