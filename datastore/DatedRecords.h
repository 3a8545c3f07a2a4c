// The records with which the dated trend and tick files are read: the date
// index record of a day and the 140-byte day head of the trend file (its
// directory entry as stored: 16 bytes of entry head, then the 124-byte data
// part of the trend answer, whose first 4 bytes repeat the date and whose
// last 4 hold the 16-bit item count).
#pragma once
#include "fw/FwDefs.h"

#pragma pack(push, 1)
struct DateIndexRecord
{
    long lDate;          // trading date yyyymmdd
    long lOffset;        // where the day's records begin
    WORD wCount;         // records of the day
    WORD wRoom;          // records the day's block can hold

    // The offset is positive, the count non-zero and the room not below it.
    bool IsValid() const { return lOffset > 0 && wCount != 0 && wRoom >= wCount; }
};

struct DayHeadRecord
{
    long lValue;         // the writer's value (the slot of the object's table in memory)
    long lDate;          // trading date yyyymmdd
    long lOffset;
    WORD wCount;
    WORD wRoom;
    BYTE data[124];      // the trend answer's bytes 16-139

    // Valid like a date index record, with the date repeated at head byte 16
    // and a positive last int32 (the item count).
    bool IsValid() const;
    // The date at head byte 16 and the int32 at head byte 136.
    long GetDataDate() const;
    long GetLastValue() const;
};
#pragma pack(pop)
static_assert(sizeof(DateIndexRecord) == 12, "the date index record");
static_assert(sizeof(DayHeadRecord) == 140, "the day head record");
