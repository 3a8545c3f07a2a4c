// Records of a day history file: one security's records of up to a fixed
// number of trading days.
//
// File: header (24) | capacity x directory entry | day blocks.
#pragma once
#include "fw/FwDefs.h"

enum
{
    DAY_FILE_VERSION = 2003,
    DAY_TYPE_TREND_EXTRA = 20031001,  // tend\ .bso: 96-byte records, 16-byte entries, 250 days
    DAY_TYPE_TREND = 20031002,        // tend\ .ten: 20-byte records, 140-byte entries, 250 days
    DAY_TYPE_TICKS = 20031003,        // TICK\ .tik: 24-byte records, 16-byte entries, 250 days
    DAY_TYPE_ITEMS = 20031004,        // 16-byte records, 16-byte entries, 250 days
    DAY_TYPE_SHORT = 20031006,        // 16-byte records, 16-byte entries, 12 days
};

#pragma pack(push, 1)
struct DayFileHeader
{
    long lType;
    long lStamp;         // creation time, seconds since 1970
    long lVersion;       // DAY_FILE_VERSION
    long lCount;         // directory entries in use
    WORD wRecordSize;
    WORD wEntrySize;
    long lCapacity;      // days the file holds
};

// The first 16 bytes of a directory entry; the rest of an entry holds the
// writer's per-day values.
struct DayEntry
{
    long lValue;         // the writer's value
    long lKey;           // trading date yyyymmdd
    long lDataOffset;
    WORD wCount;         // records of the day
    WORD wRoom;          // records its block can hold
};
#pragma pack(pop)
static_assert(sizeof(DayFileHeader) == 24, "file record");
static_assert(sizeof(DayEntry) == 16, "file record");

// A key counts when it is positive and its low 16 bits are not 0.
inline bool IsDayKeyValid(long lKey)
{
    return lKey > 0 && (lKey & 0xFFFF) != 0;
}
