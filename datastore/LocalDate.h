// Local calendar dates of the data files that the base date helpers do not
// cover: the midnight of any date (also future ones) and day arithmetic.
#pragma once
#include "fw/FwDefs.h"

// The local date yyyymmdd of a time value (seconds since 1970).
long LocalDateOfTime(long lTime);
// The time value of the local midnight of a date (years above 2037 clamped,
// a bad month or day read as 1).
long LocalMidnightOfDate(long lDate);

// Days since 1970-01-01 of a proleptic Gregorian date.
long DayNumberOfDate(int nYear, int nMonth, int nDay);
// 1 Monday .. 7 Sunday.
int WeekdayOfDate(int nYear, int nMonth, int nDay);
