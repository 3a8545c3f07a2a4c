/*
 * Packs bar times into decimal numbers by printing two-digit fields side by side and reading the
 * digits back, and recovers the date from a minute code.
 */
#include "chart/objects/BarTimeCodes.h"
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

DWORD ReadCode(int a, int b, int c, int d, int e)
{
    char szText[32];
    // 2024-03-05 09:31 has the year field 34 and becomes 3403050931.
    snprintf(szText, sizeof(szText), "%02d%02d%02d%02d%02d", a, b, c, d, e);
    return (DWORD)strtoul(szText, NULL, 10);
}

} // namespace

DWORD PackMinuteCode(int nYear, int nMonth, int nDay, int nHour, int nMinute)
{
    if (nYear < 1990 || nYear > 2032)
        return 0;
    return ReadCode(nYear - 1990, nMonth, nDay, nHour, nMinute);
}

DWORD PackMonthDayTimeCode(const __int64* pTime)
{
    if (pTime == NULL)
        return 0;
    time_t t = (time_t)*pTime;
    struct tm* pLocal = localtime(&t);
    if (pLocal == NULL)
        return 0;
    return ReadCode(pLocal->tm_mon + 1, pLocal->tm_mday, pLocal->tm_hour, pLocal->tm_min, pLocal->tm_sec);
}

DWORD DateOfMinuteCode(DWORD dwCode)
{
    // YYMMDD with YY counted from 1990: the 1990s have a one-digit year.
    DWORD dwDay = dwCode / 10000;
    if (dwDay < 101)
        return 0;
    // 3403050931 was cut to 340305, which gives 20240305.
    return dwDay + 19900000;
}
