/*
 * Keeps a group's items in the order they were added, with FindItem guarding AddItem against
 * repeated texts.
 */
#include "features/account/LeftInfoGroup.h"

LeftInfoGroup& LeftInfoGroup::operator=(const LeftInfoGroup& other)
{
    if (this != &other)
    {
        name = other.name;
        items.Copy(other.items);
    }
    return *this;
}

int LeftInfoGroup::FindItem(const CString& strText, int nStart) const
{
    if (strText.IsEmpty() || nStart < 0 || nStart >= items.GetSize())
        return -1;
    for (int i = nStart; i < (int)items.GetSize(); i++)
    {
        if (items[i].text.CompareNoCase(strText) == 0)
            return i;
    }
    return -1;
}

void LeftInfoGroup::AddItem(const CString& strText, const CString& strValue)
{
    // FindItem gives -1 for an empty text, so items with an empty text are appended each time.
    if (FindItem(strText) >= 0)
        return;
    LeftInfoItem item;
    item.text = strText;
    item.value = strValue;
    items.Add(item);
}
