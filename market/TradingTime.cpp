/*
 * Converts between clock times and trading minutes by walking a market's trading periods. Each
 * function first takes a copy of the sub-market record through ReadRecord, then calculates on it
 * without the lock. Offsets run on across the breaks between periods, so a period's close and the
 * next one's open share one offset.
 */
#include "market/TradingTime.h"
#include "market/MarketTables.h"

namespace
{
// A copy of the record of the type, FALSE without a table.
BOOL ReadRecord(WORD wType, SubMarketInfo& info, long* plDate = NULL)
{
    CMarketTablesLock lock;
    MarketTable* pTable = GetMarketTableOfType(wType);
    const SubMarketInfo* pInfo = GetSubMarketInfo(wType);
    if (pTable == NULL || pInfo == NULL)
        return FALSE;
    // Copied while the lock is held, so callers never keep a pointer into the tables.
    info = *pInfo;
    if (plDate != NULL)
        *plDate = pTable->m_lDate;
    return TRUE;
}
} // namespace

int GetTrendPointCount(WORD wType)
{
    SubMarketInfo info;
    // Both ends are counted: 240 minutes have the offsets 0 to 240, which makes 241 points.
    return ReadRecord(wType, info) ? info.nTotalMinutes + 1 : 0;
}

int GetElapsedMinutes(WORD wType)
{
    SubMarketInfo info;
    return ReadRecord(wType, info) ? info.nElapsedMinutes : 0;
}

short TimeToMinute(WORD wType, short nClock)
{
    SubMarketInfo info;
    if (!ReadRecord(wType, info))
        return 0;
    int o0 = info.periods[0].nOpen, c0 = info.periods[0].nClose;
    int o1 = info.periods[1].nOpen, c1 = info.periods[1].nClose;
    if (nClock <= o0)
        return 0;
    if (nClock <= c0)
        return (short)(nClock - o0);
    if (nClock <= o1)
        return (short)(c0 - o0);
    // With periods 570-690 and 780-900, clock 800 gives 800 + 690 - 780 - 570 = 140. Clock 700, in
    // the break, stays at 120.
    if (nClock <= c1)
        return (short)(nClock + c0 - o1 - o0);
    return info.nTotalMinutes;
}

short MinuteToClockTime(WORD wType, short nOffset, BOOL* pbOvernight)
{
    SubMarketInfo info;
    if (!ReadRecord(wType, info))
        return 0;
    int o0 = info.periods[0].nOpen, c0 = info.periods[0].nClose;
    int o1 = info.periods[1].nOpen, c1 = info.periods[1].nClose;
    int v = o0 + nOffset;
    if (v <= c0)
        return (short)v;
    // Past the first close, the break is added: with periods 570-690 and 780-900, offset 140 gives
    // 710, then 800. Offset 120 stays at the close, 690.
    v += o1 - c0;
    if (v > c1)
        v = c1;
    // The flag is only ever set, never cleared, so the caller has to initialise it. Offsets within
    // the first period return before this point.
    if (c0 == 1440 && pbOvernight != NULL)
        *pbOvernight = 1;
    return (short)v;
}

short MinuteOffsetOfClock(WORD wType, int nHhmm)
{
    SubMarketInfo info;
    if (!ReadRecord(wType, info))
        return 0;
    int t = nHhmm % 2459;
    // For example 1330 becomes 810; with periods 570-690 and 780-900 the result is 120 + 810 - 780
    // = 150.
    int nMinutes = (t / 100) * 60 + t % 100;
    int nAccumulated = 0;
    for (int i = 0; i < TRADING_PERIOD_COUNT; i++)
    {
        const TradingPeriod& p = info.periods[i];
        if (p.nOpen <= nMinutes && nMinutes <= p.nClose)
            return (short)(nAccumulated + nMinutes - p.nOpen);
        nAccumulated += p.nClose - p.nOpen;
    }
    // The opening minute of the first period also gives 0, so the result alone does not show that
    // a time was outside.
    return 0;
}

int GetTimeOfMinute(CTime& time, WORD wType, int nOffset, BOOL bClamp)
{
    SubMarketInfo info;
    long lDate = 0;
    if (!ReadRecord(wType, info, &lDate))
        return 0;
    int nTotal = info.nTotalMinutes;
    // With a total of 240, offsets from 231 up become 240 and 230 stays.
    if (bClamp && (nOffset > nTotal || nOffset > nTotal - 10))
        nOffset = nTotal;
    int nAccumulated = 0;
    for (int i = 0; i < TRADING_PERIOD_COUNT; i++)
    {
        const TradingPeriod& p = info.periods[i];
        int nLength = p.nClose - p.nOpen;
        // The first period that reaches the offset wins, so an offset on a boundary gives the
        // earlier close, not the next open.
        if (nAccumulated + nLength >= nOffset)
        {
            int nClock = p.nOpen + nOffset - nAccumulated;
            // The date is a yyyymmdd number: 20240315 splits into 2024, 3 and 15.
            time = MakeClampedTime(lDate / 10000, lDate / 100 % 100, lDate % 100, nClock / 60, nClock % 60, 0);
            return 1;
        }
        nAccumulated += nLength;
    }
    return 0;
}

CTime MakeClampedTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    // Each date part is checked by itself, so a table date of 0 becomes 1 January of the current
    // year.
    if (nYear < 1970 || nYear > 2038)
        nYear = CTime::GetCurrentTime().GetYear();
    if (nMonth < 1 || nMonth > 12)
        nMonth = 1;
    if (nDay < 1 || nDay > 31)
        nDay = 1;
    return CTime(nYear, nMonth, nDay, nHour, nMinute, nSecond);
}
