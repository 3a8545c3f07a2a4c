// InfoListEntry: one row of an information title list: the item id, an
// owned copy of the 256-byte item and the item's position in the answer it
// came from (which a state change names).
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"
#include "base/InfoItem.h"

class InfoListEntry
{
public:
    InfoListEntry() : id(-1), pItem(NULL), index(-1) {}
    InfoListEntry(long lId, const InfoItem& item, int nIndex);
    InfoListEntry(const InfoListEntry& other);
    InfoListEntry& operator=(const InfoListEntry& other);
    ~InfoListEntry() { Clear(); }

    // Frees the copy; id and index -1.
    void Clear();
    bool IsSet() const { return pItem != NULL; }

    long id;
    InfoItem* pItem;
    int index;
};

typedef CArray<InfoListEntry*, InfoListEntry*> InfoListEntryArray;

// The entry whose copy is that record (null when none).
InfoListEntry* FindInfoListEntry(const InfoListEntryArray& arr, const InfoItem* pItem);
// Removes and frees every entry whose id is lKey: the number removed.
int RemoveInfoListEntries(InfoListEntryArray& arr, long lKey);
// Frees every entry and empties the array.
void FreeInfoListEntries(InfoListEntryArray& arr);
