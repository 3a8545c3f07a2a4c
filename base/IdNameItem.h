// IdNameItem: a numbered name item of the information and account lists
// (grades, services, departments, operators): an id that orders the items
// for display, a name, a value and a text. Kept in maps
// CMap<int, int, IdNameItem, IdNameItem&> keyed by the list's own number.
#pragma once
#include "fw/afx.h"

class IdNameItem
{
public:
    IdNameItem() : id(0), value(0) {}
    IdNameItem(int nId, LPCSTR lpszName) : id(nId), name(lpszName), value(0) {}
    IdNameItem(int nId, LPCSTR lpszName, int nValue, LPCSTR lpszText)
        : id(nId), name(lpszName), value(nValue), text(lpszText)
    {
    }

    void Set(int nId, LPCSTR lpszName)
    {
        id = nId;
        name = lpszName;
    }
    void SetValueText(int nValue, LPCSTR lpszText)
    {
        value = nValue;
        text = lpszText;
    }
    // Back to the default values.
    void Clear()
    {
        id = 0;
        name.Empty();
        value = 0;
        text.Empty();
    }

    int id;
    CString name;
    int value;
    CString text;
};
