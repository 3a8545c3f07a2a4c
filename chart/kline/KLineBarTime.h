// Bar date numbers of the K-line page and the calendar steps that date the
// next bar. Day periods (6 to 9) number their bars yyyymmdd; minute periods
// (1 to 5, 10) and the minute-based multi-period (9, unit 1) use the minute
// code YYMMDDhhmm (YY = year - 1990, so codes from 2012 on pass 2^31 and are
// handled unsigned); the second-based multi-period (9, unit 2) numbers its
// bars MMDDhhmmss.
#pragma once
#include "fw/afx.h"

// Units of the multi-period (period 9).
enum
{
    MULTI_UNIT_DAYS = 0,
    MULTI_UNIT_MINUTES = 1,
    MULTI_UNIT_SECONDS = 2,
};

// A calendar record: year, month, day, hour, minute, second.
struct BarCalendar
{
    int nYear, nMonth, nDay, nHour, nMinute, nSecond;
};

// The calendar of a bar date number of a period (minute codes, dates and
// second codes; the second code takes nYear 0). False for 0.
bool BarNumberToCalendar(DWORD dwNumber, int nPeriod, int nUnit, BarCalendar& out);
// The number of a calendar in the form of the period; 0 for an unknown code.
DWORD EncodeBarTime(const BarCalendar& cal, int nPeriod, int nUnit);
// Short form: yyyymmdd for day periods, mmddhhmm otherwise.
DWORD EncodeShortBarTime(const BarCalendar& cal, int nPeriod);
// The text of a bar number (as text): "2008/05/20,二" for days,
// "2008/05/20/10:30,二" for minutes; empty for an empty text or 0.
CString FormatBarTimeText(const CString& strNumber, int nPeriod, int nUnit);

// Day of the week, 0 Sunday .. 6 Saturday.
int DayOfWeek(int nYear, int nMonth, int nDay);
// Moves n calendar days on.
void AddCalendarDays(BarCalendar& cal, int n);
// Moves n days on; a Saturday or Sunday reached moves on to the Monday.
void AddTradingDays(BarCalendar& cal, int n);
// Moves n months on; the day of the month stays.
void AddCalendarMonths(BarCalendar& cal, int n);
// The next bar time of minute periods 1 to 5 by the session step table.
void StepSessionTime(BarCalendar& cal, int nPeriod);
