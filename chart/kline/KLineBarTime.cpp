/*
 * Converts bar numbers to calendar fields and back, prints them, and steps calendars forward to
 * date a following bar. The number alone does not tell its form, so period and unit must be the
 * same for decoding and encoding. The stepping functions build on each other: StepSessionTime
 * rolls over the day through AddTradingDays, which uses AddCalendarDays and DayOfWeek to get past
 * weekends. They change the caller's record in place.
 */
#include "chart/kline/KLineBarTime.h"
#include "base/DateTimeHelpers.h"
#include "chart/objects/BarTimeCodes.h"
#include <stdlib.h>

namespace {

bool IsDayPeriod(int nPeriod)
{
    return nPeriod >= 6 && nPeriod <= 9;
}

bool IsMinutePeriod(int nPeriod)
{
    return (nPeriod >= 1 && nPeriod <= 5) || nPeriod == 10;
}

int DaysInMonth(int nYear, int nMonth)
{
    static const int s_anDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0))
        return 29;
    // A month out of range counts 30 days, so the table is never read outside its bounds.
    return nMonth >= 1 && nMonth <= 12 ? s_anDays[nMonth - 1] : 30;
}

// Session step table: step, first bar, morning's last, afternoon's first,
// day's last (hhmm).
struct SessionStep
{
    int nStep, nFirst, nMorningLast, nAfternoonFirst, nDayLast;
};
// Indexed by period - 1. In the 60-minute row the first bar is also the morning's last, so the day
// runs 1030, 1300, 1400, 1500.
const SessionStep s_aSteps[5] = {
    {1, 931, 1129, 1300, 1459}, {5, 935, 1125, 1300, 1500}, {15, 945, 1115, 1300, 1500},
    {30, 1000, 1100, 1300, 1500}, {60, 1030, 1030, 1300, 1500},
};

} // namespace

bool BarNumberToCalendar(DWORD dwNumber, int nPeriod, int nUnit, BarCalendar& out)
{
    memset(&out, 0, sizeof(out));
    if (dwNumber == 0)
        return false;
    // Must come before the size test: 520103000 (May 20, 10:30:00) also exceeds 99999999 and would
    // otherwise be read as a minute code of 1995.
    if (nPeriod == 9 && nUnit == MULTI_UNIT_SECONDS)
    {
        out.nMonth = (int)(dwNumber / 100000000u);
        out.nDay = (int)(dwNumber / 1000000u % 100u);
        out.nHour = (int)(dwNumber / 10000u % 100u);
        out.nMinute = (int)(dwNumber / 100u % 100u);
        out.nSecond = (int)(dwNumber % 100u);
        return true;
    }
    // A yyyymmdd date has eight digits, so anything larger is a minute code: 1805201030 gives 1990
    // + 18 = 2008, May 20, 10:30.
    if (dwNumber > 99999999u)
    {
        out.nYear = 1990 + (int)(dwNumber / 100000000u);
        out.nMonth = (int)(dwNumber / 1000000u % 100u);
        out.nDay = (int)(dwNumber / 10000u % 100u);
        out.nHour = (int)(dwNumber / 100u % 100u);
        out.nMinute = (int)(dwNumber % 100u);
        return true;
    }
    out.nYear = (int)(dwNumber / 10000u);
    out.nMonth = (int)(dwNumber / 100u % 100u);
    out.nDay = (int)(dwNumber % 100u);
    return true;
}

DWORD EncodeBarTime(const BarCalendar& cal, int nPeriod, int nUnit)
{
    if (IsDayPeriod(nPeriod))
    {
        if (nPeriod == 9 && nUnit == MULTI_UNIT_MINUTES)
            return PackMinuteCode(cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute);
        // The largest value, 1231235959, fits in a DWORD. The year is lost, which is why decoding
        // leaves it 0.
        if (nPeriod == 9 && nUnit == MULTI_UNIT_SECONDS)
            return (DWORD)cal.nMonth * 100000000u + (DWORD)cal.nDay * 1000000u + (DWORD)cal.nHour * 10000u +
                   (DWORD)cal.nMinute * 100u + (DWORD)cal.nSecond;
        return (DWORD)(cal.nYear * 10000 + cal.nMonth * 100 + cal.nDay);
    }
    if (IsMinutePeriod(nPeriod))
        return PackMinuteCode(cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute);
    return 0;
}

DWORD EncodeShortBarTime(const BarCalendar& cal, int nPeriod)
{
    if (IsDayPeriod(nPeriod))
        return (DWORD)(cal.nYear * 10000 + cal.nMonth * 100 + cal.nDay);
    if (IsMinutePeriod(nPeriod))
        return (DWORD)(cal.nMonth * 1000000 + cal.nDay * 10000 + cal.nHour * 100 + cal.nMinute);
    return 0;
}

CString FormatBarTimeText(const CString& strNumber, int nPeriod, int nUnit)
{
    CString strOut;
    const DWORD dwNumber = (DWORD)strtoul(strNumber, NULL, 10);
    // strtoul also gives 0 for text that does not start with a number, so such text comes out
    // empty.
    if (strNumber.IsEmpty() || dwNumber == 0)
        return strOut;
    BarCalendar cal;
    BarNumberToCalendar(dwNumber, nPeriod, nUnit, cal);
    if (nPeriod == 9 && nUnit == MULTI_UNIT_SECONDS)
        strOut.Format("%02d/%02d-%02d:%02d:%02d", cal.nMonth, cal.nDay, cal.nHour, cal.nMinute, cal.nSecond);
    else if (nPeriod == 9 && nUnit == MULTI_UNIT_MINUTES)
        strOut.Format("%04d/%02d/%02d-%02d:%02d", cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute);
    else if (IsDayPeriod(nPeriod) && dwNumber <= 99999999u)
        strOut.Format("%04d/%02d/%02d,%s", cal.nYear, cal.nMonth, cal.nDay,
                      (LPCSTR)GetWeekdayText(DayOfWeek(cal.nYear, cal.nMonth, cal.nDay) + 1));
    else if (IsMinutePeriod(nPeriod) && dwNumber > 99999999u)
        strOut.Format("%04d/%02d/%02d/%02d:%02d,%s", cal.nYear, cal.nMonth, cal.nDay, cal.nHour, cal.nMinute,
                      (LPCSTR)GetWeekdayText(DayOfWeek(cal.nYear, cal.nMonth, cal.nDay) + 1));
    // No format matched, for example a day period with a number above eight digits: the number is
    // shown as it came.
    if (strOut.IsEmpty())
        return strNumber;
    return strOut;
}

int DayOfWeek(int nYear, int nMonth, int nDay)
{
    // Sakamoto's method.
    static const int s_anT[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // A bad month gives 0, which callers cannot tell from Sunday.
    if (nMonth < 1 || nMonth > 12)
        return 0;
    // January and February count with the year before, so that a leap day only affects the months
    // after it. For 2008-05-20 the sum is 2008 + 502 - 20 + 5 + 0 + 20 = 2515, and 2515 % 7 = 2, a
    // Tuesday.
    if (nMonth < 3)
        nYear -= 1;
    return (nYear + nYear / 4 - nYear / 100 + nYear / 400 + s_anT[nMonth - 1] + nDay) % 7;
}

void AddCalendarDays(BarCalendar& cal, int n)
{
    cal.nDay += n;
    // Carries month by month: January 31, 2008 plus 30 is day 61, then February 30, then March 1.
    // There is no borrowing, so n must not be negative.
    while (cal.nDay > DaysInMonth(cal.nYear, cal.nMonth))
    {
        cal.nDay -= DaysInMonth(cal.nYear, cal.nMonth);
        if (++cal.nMonth > 12)
        {
            cal.nMonth = 1;
            cal.nYear++;
        }
    }
}

void AddTradingDays(BarCalendar& cal, int n)
{
    AddCalendarDays(cal, n);
    // A next trading day is never a Saturday or Sunday.
    const int nWeekday = DayOfWeek(cal.nYear, cal.nMonth, cal.nDay);
    // The weekend is skipped after the move, not counted during it: Friday plus 1 is Saturday and
    // goes on 2 days to Monday, while Friday plus 3 is Monday at once.
    if (nWeekday == 6)
        AddTradingDays(cal, 2);
    else if (nWeekday == 0)
        AddTradingDays(cal, 1);
}

void AddCalendarMonths(BarCalendar& cal, int n)
{
    // Months are counted from zero so that division and remainder split them cleanly: November
    // 2008 plus 3 is 24109, giving year 2009 and remainder 1, February.
    const int nMonths = cal.nYear * 12 + (cal.nMonth - 1) + n;
    cal.nYear = nMonths / 12;
    cal.nMonth = nMonths % 12 + 1;
}

void StepSessionTime(BarCalendar& cal, int nPeriod)
{
    if (nPeriod < 1 || nPeriod > 5)
        return;
    const SessionStep& step = s_aSteps[nPeriod - 1];
    const int nNow = cal.nHour * 100 + cal.nMinute;
    int nNext;
    // Tested with >= so that a time after the close also moves to the first bar of the next
    // trading day. The lunch jump needs an exact match with the morning's last bar.
    if (nNow >= step.nDayLast)
    {
        AddTradingDays(cal, 1);
        nNext = step.nFirst;
    }
    else if (nNow == step.nMorningLast)
        nNext = step.nAfternoonFirst;
    else
    {
        // Added in minutes because hhmm does not carry at 60: 1055 plus 5 is 660 minutes, which
        // becomes 1100.
        const int nMinutes = cal.nHour * 60 + cal.nMinute + step.nStep;
        nNext = nMinutes / 60 * 100 + nMinutes % 60;
    }
    cal.nHour = nNext / 100;
    cal.nMinute = nNext % 100;
}
