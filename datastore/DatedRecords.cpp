/*
 * Checks a stored day head by comparing its two copies of the date and testing its offset, counts
 * and last value.
 */
#include "datastore/DatedRecords.h"
#include <string.h>

long DayHeadRecord::GetDataDate() const
{
    long l;
    memcpy(&l, data, sizeof(l));
    return l;
}

long DayHeadRecord::GetLastValue() const
{
    long l;
    memcpy(&l, data + sizeof(data) - sizeof(l), sizeof(l));
    return l;
}

bool DayHeadRecord::IsValid() const
{
    return lOffset > 0 && wCount != 0 && wRoom >= wCount && lDate == GetDataDate() && GetLastValue() > 0;
}
