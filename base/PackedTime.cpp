/*
 * Splits a packed decimal time into its parts by its digit count, checks their ranges and lets
 * mktime make a local time of them.
 */
#include "base/PackedTime.h"
#include <stdio.h>

time_t PackedTimeToTime(long lPacked)
{
    char szDigits[16];
    int nDigits = snprintf(szDigits, sizeof(szDigits), "%ld", lPacked);
    int nYear, nMonth, nDay, nHour, nMinute;
    if (nDigits > 8)
    {
        // Minute stamps of 2011 on pass 2^31: the stamp is an unsigned number.
        DWORD dw = (DWORD)lPacked;
        // 2201010930 arrives in a 32-bit long as -2093956366, still more than 8 characters; as
        // unsigned it gives 22 + 1990 = 2012, January 1, 09:30.
        nYear = (int)(dw / 100000000u) + 1990;
        nMonth = (int)(dw / 1000000u % 100u);
        nDay = (int)(dw / 10000u % 100u);
        nHour = (int)(dw / 100u % 100u);
        nMinute = (int)(dw % 100u);
    }
    else if (lPacked / 10000 >= 1900)
    {
        nYear = (int)(lPacked / 10000);
        nMonth = (int)(lPacked / 100 % 100);
        nDay = (int)(lPacked % 100);
        nHour = 0;
        nMinute = 0;
    }
    else
    {
        time_t tNow = time(NULL);
        struct tm* pNow = localtime(&tNow);
        nYear = pNow != NULL ? pNow->tm_year + 1900 : 1970;
        // 3150930 gives month 3, day 15, 09:30. Months up to 12 keep value / 10000 below 1900.
        nMonth = (int)(lPacked / 1000000);
        nDay = (int)(lPacked / 10000 % 100);
        nHour = (int)(lPacked / 100 % 100);
        nMinute = (int)(lPacked % 100);
    }
    // Day 31 passes for every month; mktime carries April 31 over to May 1.
    if (nDay < 1 || nDay > 31 || nMonth < 1 || nMonth > 12 || nHour < 0 || nHour > 23 || nMinute < 0 ||
        nMinute > 59)
        return (time_t)-1;
    struct tm when = {};
    when.tm_year = nYear - 1900;
    when.tm_mon = nMonth - 1;
    when.tm_mday = nDay;
    when.tm_hour = nHour;
    when.tm_min = nMinute;
    // Lets mktime find out whether daylight saving time applies.
    when.tm_isdst = -1;
    return mktime(&when);
}
