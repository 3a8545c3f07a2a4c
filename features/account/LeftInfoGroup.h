// LeftInfoGroup: a named group of items of the information-column page.
// Names and texts compare without regard to letter case.
#pragma once
#include "fw/afxtempl.h"
#include "features/account/LeftInfoItem.h"

class LeftInfoGroup
{
public:
    LeftInfoGroup() {}
    LeftInfoGroup(const LeftInfoGroup& other) { *this = other; }
    LeftInfoGroup& operator=(const LeftInfoGroup& other);

    // The index of the item of that text from nStart; -1 for an empty text,
    // a start outside the items or no match.
    int FindItem(const CString& strText, int nStart = 0) const;
    // Appends the item unless its text is there (which keeps its value).
    void AddItem(const CString& strText, const CString& strValue);

    CString name;
    CArray<LeftInfoItem, const LeftInfoItem&> items;
};
