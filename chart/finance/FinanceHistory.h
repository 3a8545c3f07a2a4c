// The finance history of one security as the 0x0802 answer brings it: one
// 160-byte record per report (its date and the 39 values of the finance
// items), the table of the 39 items, and the walk that keeps the last
// report of every year.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/FwDefs.h"

enum
{
    FINANCE_HISTORY_PACKET = 0x0802,
    FINANCE_ITEM_COUNT = 39,
    FINANCE_HISTORY_HEAD_SIZE = 20,
    FINANCE_HISTORY_REQUEST_SIZE = 28,
};

#pragma pack(push, 1)
// One report: date YYYYMMDD, then the values of items 1 to 39.
struct FinanceHistoryRecord
{
    long lDate;
    float afValues[FINANCE_ITEM_COUNT];
};
// One finance item's divisor and unit text (GBK, zero-terminated).
struct FinanceItemDescriptor
{
    long lDivisor;
    char szUnit[32];
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FinanceHistoryRecord) == 160, "a finance history record is 160 bytes");
STATIC_ASSERT_SIZE32(sizeof(FinanceItemDescriptor) == 36, "a finance item descriptor is 36 bytes");

// One entry of the finance item table.
struct FinanceItemInfo
{
    const char* pszName;
    FinanceItemDescriptor descriptor;
};

// Item n (1 to 39) of the table; null outside.
const FinanceItemInfo* GetFinanceItem(int nNumber);

// Copies the records of an answer (the count at +16, the records from +20)
// into new heap blocks appended to the array. The answer must hold
// n x 160 + 20 bytes: a shorter one, or a count of 0 or less, gives
// nothing. The number of records appended.
int ReadFinanceHistoryAnswer(const BYTE* pPacket, int nLength, CPtrArray& records);

// Keeps the last report of every year: runs start at a record and take in
// the following records up to the first one of a later year (records of
// the same or an earlier year stay in the run); the last record of each
// run is kept, the others are freed. A null entry ends the walk (what
// follows it is freed too). When nothing would be kept the list stays.
void KeepLastReportOfYear(CPtrArray& records);

// Frees every record and empties the array.
void FreeFinanceRecords(CPtrArray& records);
