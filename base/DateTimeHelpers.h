// Dates and times in the packed number forms of the data files and packets:
// a date number yyyymmdd (0: no date), a time number hhmmss and a minute
// stamp MMDDhhmm (no year: the current year is supplied). Conversions to
// and from CTime use the local clock and time zone. No state, any thread.
#pragma once
#include "fw/afx.h"

long GetTodayDate();
// hhmmss of now; a part that cannot be converted counts as -1.
long GetNowTimeNumber();
// yyyymmdd of the time; a part that cannot be converted counts as 0.
long TimeToDateNumber(const CTime& time);
// 00:00:00 of a valid date number, else the zero time.
CTime DateToTime(long nDate);
// A real calendar day of 1971 to 2038 that is not later than now.
BOOL IsValidDateNumber(long nDate);
BOOL IsValidYear(int nYear);
// A year, or a date number (above 9999) whose year is tested.
BOOL IsLeapYear(long nValue);
// Days of the month index 0..11 (30 for an index out of range).
int GetDaysInMonth(int nYear, int nMonthIndex);
// A minute stamp (lead below 1970) or a date number (lead 1970 to 2037) as
// a time; stamp 0 gives the latest weekday on or before the reference date
// (now when 0) at the current time; a year of 2038 or later gives 1 January
// 2037 00:00. Zero time when the time cannot be built.
CTime DateNumberToTime(unsigned long nStamp, long nReferenceDate);
// n weekdays back from 00:00 of the start date (now when 0); n = 0 gives the
// latest weekday on or before it.
CTime GoBackWeekdays(int nCount, long nStartDate);
// The date number of the weekday before the date, or -1 for an invalid one.
long GetPrevWeekday(long nDate);
// The Monday n weeks after the first Monday of the month index 0..11.
long GetNthMondayDate(int nYear, int nMonthIndex, int nWeeks);
// Current year with the month and day of a minute stamp.
long MonthDayToDateNumber(long nMinuteStamp);
// Whether the time of day (hours and minutes) lies in the daily window; a
// window whose end is not after its start crosses midnight.
BOOL IsTimeInDailyWindow(const CTime& time, const CTime& start, const CTime& end);
// Today at "h:m:s".
CTime TimeOfTodayFromText(LPCSTR lpszText);
// 1, 3, 6, 7, 12, 24, 30, 90 or 360 while the server allows them.
BOOL IsStandardPeriodMultiple(int nMultiple);
// "%04d年%02d月%02d日" (date above 19710101) followed by "%02d:%02d:%02d"
// (time 0 or more).
CString FormatDateNumberText(long nDate, long nTime);
// "%d年%d月%d日%d时%d分%d秒" of a date number (or minute stamp) and time
// number; only the date when the time is 0.
CString FormatDateTimeText(long nValue, long nTime);
// "%H:%M:%S" of the local time.
CString FormatTimeText(const CTime& time);
// The Chinese weekday character of day n of the week, 1 (Sunday, "日") to
// 7 ("六"); empty for any other n.
CString GetWeekdayText(int n);
