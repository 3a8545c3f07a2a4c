#include "calc/BarSearch.h"
#include "calc/CalcRecords.h"

namespace {

long BarDate(const KLineRecord* pBars, int i)
{
    return (long)pBars[i].dwTime;
}

// The first bar whose date is not below the date (nCount when none).
int LowerBound(long nDate, const KLineRecord* pBars, int nCount)
{
    int lo = 0;
    int hi = nCount;
    while (lo < hi)
    {
        const int m = lo + (hi - lo) / 2;
        if (BarDate(pBars, m) < nDate)
            lo = m + 1;
        else
            hi = m;
    }
    return lo;
}

// Days since 1970-01-01 of a yyyymmdd date (proleptic Gregorian).
long DayNumber(long nDate)
{
    long y = nDate / 10000;
    const long m = (nDate / 100) % 100;
    const long d = nDate % 100;
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

int FindBarIndex(long nDate, const KLineRecord* pBars, int nCount, int nMode, long)
{
    if (nCount <= 0 || pBars == NULL)
        return -1;
    const int i = LowerBound(nDate, pBars, nCount);
    if (nMode == 0)
    {
        // A date after the last bar has no bar "at or before" it that
        // belongs to the window: the caller asks for data it does not hold.
        if (i == nCount)
            return -1;
        if (BarDate(pBars, i) == nDate)
            return i;
        return i - 1;   // -1 for a date before the first bar
    }
    return i < nCount ? i : -1;
}

int FindBarAtOrAfter(long nDate, const KLineRecord* pBars, int nCount, long)
{
    if (nCount <= 0 || pBars == NULL)
        return -1;
    return LowerBound(nDate, pBars, nCount);
}

bool IsWithinDayWindow(long nFrom, long nTo, const ConditionMatch& first, const ConditionMatch& other)
{
    if (first.date <= 0 || other.date <= 0)
        return false;
    const long nFirst = DayNumber(first.date);
    const long nOther = DayNumber(other.date);
    return nOther >= nFirst - nTo && nOther <= nFirst - nFrom;
}
