/*
 * Merges runs of neighbouring K-line records into longer bars. Convert copies the caller's records
 * into a member buffer, and ConvertInPlace works there: it adjusts day records for ex-rights, then
 * repeatedly asks CountDayBar or CountMinuteBar how many records the next bar takes and lets
 * CombineRecords merge them. The result is the converter's own buffer, so the next conversion in
 * the same mode overwrites it, and modes 0 and 2 overwrite each other. Records need to be in
 * ascending time order, as a bar is only ever made of neighbours.
 */
#include "datastore/PeriodConverter.h"
#include "datastore/ExRights.h"
#include "datastore/LocalDate.h"
#include "base/DateTimeHelpers.h"
#include "base/ServerFlags.h"
#include "market/MarketTables.h"
#include <algorithm>

namespace {

struct DateParts
{
    int nYear, nMonth, nDay;
    bool bValid;
};

DateParts SplitDate(DWORD dwTime)
{
    // The date is a decimal YYYYMMDD number: 20031005 splits into 2003, 10 and 5.
    long d = BarDateOf(dwTime);
    DateParts p;
    p.nYear = (int)(d / 10000);
    p.nMonth = (int)(d / 100 % 100);
    p.nDay = (int)(d % 100);
    p.bValid = p.nYear >= 1900 && p.nYear <= 9999 && p.nMonth >= 1 && p.nMonth <= 12 && p.nDay >= 1 &&
               p.nDay <= 31;
    return p;
}

// Records of the same calendar month, at most the days of that month.
int CountMonth(const KLineRecord* p, int nLeft)
{
    DateParts first = SplitDate(p[0].dwTime);
    int nMax = GetDaysInMonth(first.nYear, first.nMonth - 1);
    int n = 1;
    while (n < nLeft && n < nMax)
    {
        DateParts d = SplitDate(p[n].dwTime);
        if (d.nYear != first.nYear || d.nMonth != first.nMonth)
            break;
        n++;
    }
    return n;
}

// Records of the same Monday-to-Sunday week, at most 7.
int CountWeek(const KLineRecord* p, int nLeft)
{
    DateParts first = SplitDate(p[0].dwTime);
    if (!first.bValid)
        return 1;
    long lFirstDay = DayNumberOfDate(first.nYear, first.nMonth, first.nDay);
    int nWeekday = WeekdayOfDate(first.nYear, first.nMonth, first.nDay);
    // A first record on a Wednesday (3) leaves 4 days, so records up to Sunday join the bar.
    long lDaysLeft = nWeekday == 7 ? 0 : 7 - nWeekday;
    int n = 1;
    while (n < nLeft && n < 7)
    {
        DateParts d = SplitDate(p[n].dwTime);
        if (!d.bValid)
            break;
        // Day numbers are subtracted rather than dates, so a week that runs over the end of a
        // month or year stays one bar.
        long lGap = DayNumberOfDate(d.nYear, d.nMonth, d.nDay) - lFirstDay;
        if (lGap < 0 || lGap > lDaysLeft)
            break;
        n++;
    }
    return n;
}

// Records of the same calendar quarter (nMonths 3) or year (12).
int CountCalendarSpan(const KLineRecord* p, int nLeft, int nMonths)
{
    DateParts first = SplitDate(p[0].dwTime);
    if (!first.bValid)
        return 1;
    // With nMonths 3, May gives (5 - 1) / 3 = 1, the same as April and June; with 12 the result is
    // 0 for every month and the year alone decides.
    int nSpan = (first.nMonth - 1) / nMonths;
    int n = 1;
    while (n < nLeft)
    {
        DateParts d = SplitDate(p[n].dwTime);
        if (!d.bValid || d.nYear != first.nYear || (d.nMonth - 1) / nMonths != nSpan)
            break;
        n++;
    }
    return n;
}

} // namespace

CPeriodConverter::CPeriodConverter()
{
}

CPeriodConverter::~CPeriodConverter()
{
}

KLineRecordBuffer* CPeriodConverter::GetResultBuffer(int nMode)
{
    if (nMode == 0 || nMode == 2)
        return &m_buffers[0];
    if (nMode == 1)
        return &m_buffers[1];
    return NULL;
}

KLineRecordBuffer* CPeriodConverter::Convert(const KLineRecord* pRecords, int nCount, const PeriodRequest* pPeriod,
                                             int nMode, DWORD dwExRightsMode)
{
    KLineRecordBuffer* pBuffer = GetResultBuffer(nMode);
    if (pBuffer == NULL || pRecords == NULL || pPeriod == NULL || nCount <= 0)
        return NULL;
    if (!pBuffer->Assign(pRecords, nCount))
        return NULL;
    return ConvertInPlace(nMode, pPeriod, dwExRightsMode);
}

KLineRecordBuffer* CPeriodConverter::ConvertInPlace(int nMode, const PeriodRequest* pPeriod, DWORD dwExRightsMode)
{
    KLineRecordBuffer* pBuffer = GetResultBuffer(nMode);
    if (pBuffer == NULL || pPeriod == NULL || pBuffer->GetCount() <= 0)
        return NULL;
    KLineRecord* p = pBuffer->GetData();
    const int nCount = pBuffer->GetCount();
    const WORD wCode = pPeriod->wPeriodCode;
    const int nMultiplier = pPeriod->wMultiplier;

    // This has to come before the merging: a bar could otherwise take its high from before an
    // event and its low from after it, on two price levels. It also applies when the multiplier
    // leaves the records uncombined.
    if (dwExRightsMode != 0 && wCode == PERIOD_CODE_DAY)
        ApplyExRightsToBars(p, nCount, &pPeriod->key, dwExRightsMode);

    if (nMultiplier <= 1 || (g_wServerFlags & SERVER_FLAG_PERIOD_MULTIPLES) != 0)
        return pBuffer;
    // Tested only after the return above, so records of other codes still come back unchanged when
    // no combining is asked for.
    if (wCode != PERIOD_CODE_DAY && wCode != PERIOD_CODE_FIVE_MIN && wCode != PERIOD_CODE_ONE_MIN)
        return NULL;

    Sessions sessions;
    sessions.nCount = 0;
    int nBarMinutes = 0;
    if (wCode != PERIOD_CODE_DAY)
    {
        TradingPeriod periods[TRADING_PERIOD_COUNT];
        bool bHasPeriods = false;
        {
            // The lock covers only the copy of the periods; the sessions are then worked out from
            // that copy.
            CMarketTablesLock lock;
            const SubMarketInfo* pInfo = GetSubMarketInfo(pPeriod->key.wMarketType);
            if (pInfo != NULL)
            {
                memcpy(periods, pInfo->periods, sizeof(periods));
                bHasPeriods = true;
            }
        }
        // Without a sub-market the session count stays 0, which makes SessionMinute use the
        // default day.
        if (bHasPeriods)
            MakeSessions(periods, TRADING_PERIOD_COUNT, sessions);
        // Five-minute records with multiplier 3 make 15-minute bars.
        nBarMinutes = wCode == PERIOD_CODE_FIVE_MIN ? nMultiplier * 5 : nMultiplier;
    }

    // Bars are written over the records they are made of: a bar never lies
    // after the first record it takes.
    int nBars = 0;
    for (int nPos = 0; nPos < nCount;)
    {
        int n = wCode == PERIOD_CODE_DAY ? CountDayBar(p + nPos, nCount - nPos, nMultiplier)
                                         : CountMinuteBar(p + nPos, nCount - nPos, nBarMinutes, sessions);
        // The bar is built in a local, since p[nBars] may itself be one of the records being
        // merged.
        KLineRecord bar;
        CombineRecords(p + nPos, n, bar);
        p[nBars++] = bar;
        nPos += n;
    }
    pBuffer->Truncate(nBars);
    return pBuffer;
}

// Lays the periods end to end on one running minute count: 570-690 and 780-900 get 0 and 120
// minutes before them. The modulo handles a close past midnight: 1260 to 150 is 330 minutes long.
void CPeriodConverter::MakeSessions(const TradingPeriod* pPeriods, int nPeriods, Sessions& sessions)
{
    sessions.nCount = 0;
    short nBefore = 0;
    for (int i = 0; pPeriods != NULL && i < nPeriods && i < TRADING_PERIOD_COUNT; i++)
    {
        short nOpen = pPeriods[i].nOpen, nClose = pPeriods[i].nClose;
        if (nOpen == nClose || nOpen < 0 || nOpen > 1440 || nClose < 0 || nClose > 1440)
            continue;   // an unused period
        sessions.nOpen[sessions.nCount] = nOpen;
        sessions.nClose[sessions.nCount] = nClose;
        sessions.nBefore[sessions.nCount] = nBefore;
        sessions.nCount++;
        nBefore = (short)(nBefore + (nClose - nOpen + 1440) % 1440);
    }
}

int CPeriodConverter::SessionMinute(const Sessions& sessions, int nHhmm)
{
    int m = nHhmm / 100 * 60 + nHhmm % 100;
    if (sessions.nCount == 0)
    {
        // The default day numbers 09:30 to 11:30 as 0 to 120 and 13:00 to 15:00 as 121 to 241.
        if (nHhmm >= 930 && nHhmm <= 1130)
            return m - 570;
        if (nHhmm >= 1300 && nHhmm <= 1500)
            return m - 659;
        return -1;
    }
    // Both ends of a session belong to it, and the first session that fits wins.
    for (int i = 0; i < sessions.nCount; i++)
    {
        int nOpen = sessions.nOpen[i], nClose = sessions.nClose[i];
        if (nOpen <= nClose)
        {
            if (m >= nOpen && m <= nClose)
                return m - nOpen + sessions.nBefore[i];
        }
        else if (m >= nOpen || m <= nClose)
        {
            // A period over midnight.
            return (m - nOpen + 1440) % 1440 + sessions.nBefore[i];
        }
    }
    return -1;
}

int CPeriodConverter::CountDayBar(const KLineRecord* p, int nLeft, int nMultiplier)
{
    if (nLeft <= 1)
        return 1;
    switch (nMultiplier)
    {
    case 30: return CountMonth(p, nLeft);
    case 7: return CountWeek(p, nLeft);
    case 90: return CountCalendarSpan(p, nLeft, 3);
    case 360: return CountCalendarSpan(p, nLeft, 12);
    // Any other multiplier counts records, not dates: 5 takes five day records whatever gaps lie
    // between them, and the last bar takes what is left.
    default: return std::max(1, std::min(nMultiplier, nLeft));
    }
}

int CPeriodConverter::CountMinuteBar(const KLineRecord* p, int nLeft, int nBarMinutes, const Sessions& sessions)
{
    if (nBarMinutes <= 1 || nLeft <= 1)
        return 1;
    int nFirst = SessionMinute(sessions, (int)(p[0].dwTime % 10000));
    if (nFirst < 0)
        return 1;
    // Rounds up to the end of the bar on a grid that starts with the trading day: with 15-minute
    // bars, first minutes 1 to 15 end at 15 and 16 ends at 30. Minute 0 ends at 0, so it makes a
    // bar without the minutes after it. A missing first record therefore shortens a bar but does
    // not shift the next ones.
    const int nEnd = (nFirst + nBarMinutes - 1) / nBarMinutes * nBarMinutes;
    const DWORD dwDay = p[0].dwTime / 10000;
    int n = 1;
    while (n < nLeft)
    {
        // Everything above HHMM must match, so a change of date ends the bar even inside a session
        // that runs over midnight.
        if (p[n].dwTime / 10000 != dwDay)
            break;
        int m = SessionMinute(sessions, (int)(p[n].dwTime % 10000));
        if (m < 0 || m > nEnd)
            break;
        n++;
    }
    return n;
}

void CPeriodConverter::CombineRecords(const KLineRecord* p, int n, KLineRecord& bar)
{
    // A single record is passed on whole, with its flags, spare field and link.
    if (n <= 1)
    {
        bar = p[0];
        return;
    }
    bar = p[n - 1];     // time, close and value of the last record
    bar.lOpen = p[0].lOpen;
    bar.lHigh = p[0].lHigh;
    bar.lLow = p[0].lLow;
    long long llAmount = 0;
    unsigned long long ullVolume = 0;
    bar.wFlags = 0;
    bar.wSpare = 0;
    bar.dwLink = 0;
    bool bFlagged = false;
    for (int i = 0; i < n; i++)
    {
        const KLineRecord& r = p[i];
        if (r.lHigh > bar.lHigh)
            bar.lHigh = r.lHigh;
        if (r.lLow < bar.lLow)
            bar.lLow = r.lLow;
        llAmount += r.lAmount;
        ullVolume += r.dwVolume;
        // The first event record gives flags and link; as long as the link taken is 0, a later
        // event record replaces both.
        if ((r.wFlags & KLINE_FLAG_EVENT) && (!bFlagged || bar.dwLink == 0))
        {
            bar.wFlags = r.wFlags;
            bar.dwLink = r.dwLink;
            bFlagged = true;
        }
    }
    // The sums are kept in 64 bits and limited to the field's range: three volumes of
    // 2,000,000,000 are stored as 4,294,967,295 instead of wrapping round.
    bar.lAmount = (long)std::max<long long>(LONG_MIN, std::min<long long>(LONG_MAX, llAmount));
    bar.dwVolume = (DWORD)std::min<unsigned long long>(0xFFFFFFFFull, ullVolume);
}

CPeriodConverter& GetPeriodConverter()
{
    static CPeriodConverter converter;
    return converter;
}

KLineRecordBuffer* CombinePeriodData(const KLineRecord* pRecords, int nCount, const PeriodRequest* pPeriod,
                                     int nMode, DWORD dwExRightsMode)
{
    return GetPeriodConverter().Convert(pRecords, nCount, pPeriod, nMode, dwExRightsMode);
}
