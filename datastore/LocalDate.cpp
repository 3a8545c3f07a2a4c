/*
 * Converts between time values, yyyymmdd dates and day counts; the weekday is derived from the day
 * count.
 */
#include "datastore/LocalDate.h"
#include "base/DateTimeHelpers.h"
#include <time.h>

long LocalDateOfTime(long lTime)
{
    return TimeToDateNumber(CTime((__time64_t)lTime));
}

long LocalMidnightOfDate(long lDate)
{
    int nYear = (int)(lDate / 10000), nMonth = (int)(lDate / 100 % 100), nDay = (int)(lDate % 100);
    if (nYear > 2037)
        nYear = 2037;
    if (nYear < 1970)
        nYear = 1970;
    if (nMonth < 1 || nMonth > 12)
        nMonth = 1;
    // Month lengths are not checked: 20230231 passes, and mktime rolls it on to March 3.
    if (nDay < 1 || nDay > 31)
        nDay = 1;
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    // Lets mktime decide about daylight saving; a fixed 0 would shift summer midnights by the
    // saving offset.
    t.tm_isdst = -1;
    time_t result = mktime(&t);
    return result == (time_t)-1 ? 0 : (long)result;
}

long DayNumberOfDate(int nYear, int nMonth, int nDay)
{
    // Days from civil: March-based years.
    int y = nYear - (nMonth <= 2 ? 1 : 0);
    // Rounds down for negative years too: y = -1 gives era -1 and yoe 399.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int mp = (nMonth + 9) % 12;
    int doy = (153 * mp + 2) / 5 + nDay - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (long)era * 146097 + doe - 719468;
}

int WeekdayOfDate(int nYear, int nMonth, int nDay)
{
    // 1970-01-01 was a Thursday (4).
    long n = DayNumberOfDate(nYear, nMonth, nDay);
    long w = (n + 3) % 7;
    if (w < 0)
        w += 7;
    return (int)w + 1;
}
