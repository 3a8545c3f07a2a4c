// The 40-byte bar of charts, local bar files and K-line answers, and the
// period request that tells which bars a caller wants.
#pragma once
#include "fw/FwDefs.h"
#include "base/StockKey.h"

#pragma pack(push, 1)
struct KLineRecord
{
    DWORD dwTime;       // yyyymmdd for day bars; YYMMDDhhmm (YY = year - 1990) for minute bars
    long lOpen;         // prices in the price unit of the security's sub-market
    long lHigh;
    long lLow;
    long lClose;
    long lAmount;       // turnover in units of 1000
    DWORD dwVolume;
    long lValue;        // a further price-like value
    WORD wFlags;        // KLINE_FLAG_EXRIGHTS on a bar whose date is an event date
    WORD wSpare;
    DWORD dwLink;       // in memory only: the bar's event link (AddressToField32); 0 in every file
};

// The period part of a K-line request: the request body from its byte 0
// (the packet's byte 20).
struct PeriodRequest
{
    WORD wMultiplier;   // base periods per bar; 1 (or 0) means none
    WORD wHeld;         // bars the requester already holds
    WORD wReserved1;
    WORD wReserved2;
    WORD wWanted;       // bars wanted
    WORD wPeriodCode;   // PERIOD_CODE_...
    StockKey key;
};
#pragma pack(pop)
static_assert(sizeof(KLineRecord) == 40, "the bar record of files and answers");
static_assert(sizeof(PeriodRequest) == 20, "the K-line request body");

enum : WORD
{
    KLINE_FLAG_EVENT    = 0x0080,   // an ex-rights event falls on the bar
    KLINE_FLAG_EXRIGHTS = 0x2080,   // set together on a marked bar
};

// Period codes: also the data kinds of the bar files.
enum : WORD
{
    PERIOD_CODE_DAY        = 16,    // 0x0010
    PERIOD_CODE_FIVE_MIN   = 48,    // 0x0030
    PERIOD_CODE_ONE_MIN    = 192,   // 0x00C0
    PERIOD_CODE_REFUSED    = 224,   // 0x00E0: never combined
};

// A minute time is any time value above 99999999.
inline bool IsMinuteTime(DWORD dwTime) { return dwTime > 99999999u; }

// The calendar date yyyymmdd of a bar time (day or minute form).
inline long BarDateOf(DWORD dwTime)
{
    if (IsMinuteTime(dwTime))
        return (long)((1990 + dwTime / 100000000u) * 10000u + (dwTime / 10000u) % 10000u);
    return (long)dwTime;
}
