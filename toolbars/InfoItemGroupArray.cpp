// InfoItemGroupArray.
#include "toolbars/InfoItemGroupArray.h"
#include "base/InfoIndexAnswer.h"

// Owns day groups through an array of plain pointers. CPtrArray does not free what its elements
// point to, so the destructor has to go through DeleteAll.
InfoItemGroupArray::~InfoItemGroupArray()
{
    DeleteAll();
}

void InfoItemGroupArray::DeleteAll()
{
    FreeInfoDateGroupList(*this);
}

InfoItemGroup* InfoItemGroupArray::GetGroup(INT_PTR n) const
{
    // Negative indexes are tested too, because INT_PTR is signed.
    return n >= 0 && n < GetSize() ? (InfoItemGroup*)GetAt(n) : NULL;
}

InfoItemGroup* InfoItemGroupArray::FindGroup(int nDate) const
{
    // A linear search that assumes no date order; with duplicate dates the lowest index wins.
    for (INT_PTR i = 0; i < GetSize(); ++i)
    {
        InfoItemGroup* pGroup = GetGroup(i);
        if (pGroup != NULL && pGroup->nDate == nDate)
            return pGroup;
    }
    return NULL;
}
