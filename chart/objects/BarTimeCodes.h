// Packed bar times of the K-line data: minute codes YYMMDDhhmm with
// YY = year - 1990 (1990..2032 fit in 32 bits), month-day-time codes
// MMDDhhmmss, and dates YYYYMMDD.
#pragma once
#include "fw/FwDefs.h"

// The minute code; 0 for a year outside 1990..2032 (earlier years would fold
// onto the 1990s, later ones overflow 32 bits).
DWORD PackMinuteCode(int nYear, int nMonth, int nDay, int nHour, int nMinute);
// MMDDhhmmss of the local time; 0 for a null pointer or a failed conversion.
DWORD PackMonthDayTimeCode(const __int64* pTime);
// YYYYMMDD of a minute code (1990s codes included); 0 for codes that name
// no date (below 1000000 after the time is cut off).
DWORD DateOfMinuteCode(DWORD dwCode);
