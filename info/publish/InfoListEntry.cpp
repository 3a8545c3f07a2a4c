/*
 * Manages title-list rows that each own a heap copy of their item, held in arrays of pointers that
 * own the rows. Copying a row duplicates the item, so two rows never free the same one. The array
 * functions delete the rows they remove, which ends the life of any pointer to them.
 */
#include "info/publish/InfoListEntry.h"

InfoListEntry::InfoListEntry(long lId, const InfoItem& item, int nIndex) : id(lId), pItem(new InfoItem(item)), index(nIndex)
{
}

InfoListEntry::InfoListEntry(const InfoListEntry& other)
    : id(other.id), pItem(other.pItem != NULL ? new InfoItem(*other.pItem) : NULL), index(other.index)
{
}

InfoListEntry& InfoListEntry::operator=(const InfoListEntry& other)
{
    // On self-assignment Clear would delete the very item that is copied next.
    if (this != &other)
    {
        Clear();
        id = other.id;
        pItem = other.pItem != NULL ? new InfoItem(*other.pItem) : NULL;
        index = other.index;
    }
    return *this;
}

void InfoListEntry::Clear()
{
    delete pItem;
    pItem = NULL;
    id = -1;
    index = -1;
}

InfoListEntry* FindInfoListEntry(const InfoListEntryArray& arr, const InfoItem* pItem)
{
    // Compares addresses, not contents: an equal item held elsewhere is not found.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i] != NULL && arr[i]->pItem == pItem && pItem != NULL)
            return arr[i];
    return NULL;
}

int RemoveInfoListEntries(InfoListEntryArray& arr, long lKey)
{
    int nRemoved = 0;
    // Runs backwards because RemoveAt moves the later entries down; going forwards would skip the
    // one after each removal.
    for (INT_PTR i = arr.GetSize() - 1; i >= 0; i--)
    {
        if (arr[i] != NULL && arr[i]->id == lKey)
        {
            delete arr[i];
            arr.RemoveAt(i);
            nRemoved++;
        }
    }
    return nRemoved;
}

void FreeInfoListEntries(InfoListEntryArray& arr)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        delete arr[i];
    arr.RemoveAll();
}
