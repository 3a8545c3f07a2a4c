// InfoItemGroupArray: the day groups of information records that an
// information node of kinds 1 and 3 carries and that the trend and K-line
// charts keep for their information marks. A group is an InfoDateGroup
// (its date and the records of that date, filled by ParseInfoIndexAnswer);
// the array owns its groups and the groups their records.
#pragma once
#include "fw/PtrArray.h"
#include "base/InfoDateGroup.h"

typedef InfoDateGroup InfoItemGroup;

class InfoItemGroupArray : public CPtrArray
{
public:
    InfoItemGroupArray() {}
    ~InfoItemGroupArray();

    // Frees every group with its records and empties the array.
    void DeleteAll();
    // The group at n, NULL out of range.
    InfoItemGroup* GetGroup(INT_PTR n) const;
    // The group of the date, NULL when none.
    InfoItemGroup* FindGroup(int nDate) const;

private:
    InfoItemGroupArray(const InfoItemGroupArray&) = delete;
    void operator=(const InfoItemGroupArray&) = delete;
};
