/*
 * Converts between CTime, date numbers such as 20240229 and display text, and steps over weekends.
 * Date numbers hold year, month and day as decimal digits, taken apart by / 10000, / 100 % 100 and
 * % 100. Times built from such fields go through MakeTime, where the zero time means failure.
 * GetPrevWeekday and GetNthMondayDate use day counts instead, which carry them over month and year
 * ends. Holidays are not considered.
 */
#include "base/DateTimeHelpers.h"
#include "base/ServerFlags.h"

namespace {

const long SECONDS_PER_DAY = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date; a day beyond the
// month's end runs on into the next month.
long long DaysFromCivil(long long y, int m, int d)
{
    // Years are counted from March, which puts the leap day last, in eras of 400 years or 146097
    // days. 1970-01-01 is in year 1969: era 4, day 135080 of it, and 4 * 146097 + 135080 - 719468
    // = 0.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, returned as a date number: 0 gives 19700101.
long CivilFromDays(long long z)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int d = (int)(doy - (153 * mp + 2) / 5 + 1);
    int m = (int)(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
    return (long)(y * 10000 + m * 100 + d);
}

// 0 = Sunday.
int WeekdayOfDays(long long z)
{
    // Day 0 was a Thursday, so it gives 4. The second branch keeps the remainder from turning
    // negative: -5 gives 6, a Saturday.
    return (int)(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

bool IsWeekend(const CTime& time)
{
    // CTime counts from 1 = Sunday, unlike WeekdayOfDays.
    int nDay = time.GetDayOfWeek();
    return nDay == 1 || nDay == 7;
}

// A CTime of local fields, or the zero time when it cannot be built.
CTime MakeTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    // The -1 leaves it to the runtime whether daylight saving time applies.
    CTime time(nYear, nMonth, nDay, nHour, nMinute, nSecond, -1);
    if (time.GetTime() < 0)
        return CTime(0);
    return time;
}

int CurrentYear()
{
    return CTime::GetCurrentTime().GetYear();
}

} // namespace

long GetTodayDate()
{
    return TimeToDateNumber(CTime::GetCurrentTime());
}

long GetNowTimeNumber()
{
    struct tm tmNow;
    // A failure gives -10101; being negative, it is left out by FormatDateNumberText.
    if (CTime::GetCurrentTime().GetLocalTm(&tmNow) == NULL)
        return -1 * 10000 - 1 * 100 - 1;
    return tmNow.tm_hour * 10000L + tmNow.tm_min * 100L + tmNow.tm_sec;
}

long TimeToDateNumber(const CTime& time)
{
    return time.GetYear() * 10000L + time.GetMonth() * 100L + time.GetDay();
}

CTime DateToTime(long nDate)
{
    if (!IsValidDateNumber(nDate))
        return CTime(0);
    return MakeTime(nDate / 10000, nDate / 100 % 100, nDate % 100, 0, 0, 0);
}

BOOL IsValidDateNumber(long nDate)
{
    int nYear = nDate / 10000;
    int nMonth = nDate / 100 % 100;
    int nDay = nDate % 100;
    if (!IsValidYear(nYear) || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > GetDaysInMonth(nYear, nMonth - 1))
        return FALSE;
    CTime day = MakeTime(nYear, nMonth, nDay, 0, 0, 0);
    // Today is valid and tomorrow is not, as midnight of the date must not lie ahead of now.
    return day.GetTime() != 0 && day <= CTime::GetCurrentTime();
}

BOOL IsValidYear(int nYear)
{
    return nYear >= 1971 && nYear <= 2038;
}

BOOL IsLeapYear(long nValue)
{
    // Takes a year or a date number: 20240229 is tested as 2024.
    long nYear = nValue > 9999 ? nValue / 10000 : nValue;
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

// The month index starts at 0, so February is 1.
int GetDaysInMonth(int nYear, int nMonthIndex)
{
    if (nMonthIndex < 0 || nMonthIndex > 11)
        return 30;
    if (nMonthIndex == 1)
        return IsLeapYear(nYear) ? 29 : 28;
    if (nMonthIndex == 3 || nMonthIndex == 5 || nMonthIndex == 8 || nMonthIndex == 10)
        return 30;
    return 31;
}

// The upper four digits choose the form: 20240315 is a year with month and day, while 3151430 has
// 315 there and means 15 March, 14:30, of the current year. Month and day reach at most 1231,
// below 1970. A stamp of 0 gives the reference date, moved back off a weekend.
CTime DateNumberToTime(unsigned long nStamp, long nReferenceDate)
{
    nStamp %= 100000000UL;
    nReferenceDate %= 100000000L;
    if (nStamp == 0)
        return GoBackWeekdays(0, nReferenceDate);
    unsigned long nLead = nStamp / 10000;
    unsigned long nRest = nStamp % 10000;
    if (nLead >= 2038)
        return MakeTime(2037, 1, 1, 0, 0, 0);
    int nYear, nMonth, nDay, nHour = 0, nMinute = 0;
    if (nLead < 1970)
    {
        nYear = CurrentYear();
        nMonth = (int)(nLead / 100);
        nDay = (int)(nLead % 100);
        nHour = (int)(nRest / 100);
        nMinute = (int)(nRest % 100);
    }
    else
    {
        nYear = (int)nLead;
        nMonth = (int)(nRest / 100);
        nDay = (int)(nRest % 100);
    }
    if (nDay < 1 || nDay > 31)
        nDay = 1;
    if (nMonth < 1 || nMonth > 12)
        nMonth = 1;
    return MakeTime(nYear, nMonth, nDay, nHour, nMinute, 0);
}

// The sign of nCount is ignored. A count of 0 moves only off a weekend, while 1 from a Monday
// gives the Friday before. A start date of 0 means now, with its time of day.
CTime GoBackWeekdays(int nCount, long nStartDate)
{
    CTime time = nStartDate == 0 ? CTime::GetCurrentTime()
                                 : MakeTime(nStartDate / 10000, nStartDate / 100 % 100, nStartDate % 100, 0, 0, 0);
    if (time.GetTime() == 0)
        return time;
    const CTimeSpan oneDay(SECONDS_PER_DAY);
    if (nCount < 0)
        nCount = -nCount;
    if (nCount == 0)
    {
        while (IsWeekend(time))
            time -= oneDay;
        return time;
    }
    while (nCount > 0)
    {
        time -= oneDay;
        if (!IsWeekend(time))
            nCount--;
    }
    return time;
}

long GetPrevWeekday(long nDate)
{
    long nYear = nDate / 10000;
    int nMonth = (int)(nDate / 100 % 100);
    int nDay = (int)(nDate % 100);
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return -1;
    long long nDays = DaysFromCivil(nYear, nMonth, nDay);
    int nWeekday = WeekdayOfDays(nDays);
    // Sunday, Monday and Saturday all go back to Friday: 20240304, a Monday, gives 20240301.
    nDays -= nWeekday == 0 ? 2 : (nWeekday == 1 ? 3 : 1);
    return CivilFromDays(nDays);
}

long GetNthMondayDate(int nYear, int nMonthIndex, int nWeeks)
{
    long long nFirst = DaysFromCivil(nYear, nMonthIndex + 1, 1);
    int nWeekday = WeekdayOfDays(nFirst);
    // nWeeks of 0 is the month's first Monday. March 2024 began on a Friday (5), so (8 - 5) % 7 =
    // 3 days lead to 20240304.
    return CivilFromDays(nFirst + (8 - nWeekday) % 7 + (long long)nWeeks * 7);
}

// The stamp is month, day, hour, minute: 3151430 gives 0315 of the current year.
long MonthDayToDateNumber(long nMinuteStamp)
{
    return CurrentYear() * 10000L + (nMinuteStamp / 1000000) * 100L + nMinuteStamp / 10000 % 100;
}

BOOL IsTimeInDailyWindow(const CTime& time, const CTime& start, const CTime& end)
{
    int nTime = time.GetHour() * 60 + time.GetMinute();
    int nStart = start.GetHour() * 60 + start.GetMinute();
    int nEnd = end.GetHour() * 60 + end.GetMinute();
    // Seconds are ignored and the end minute belongs to the window. From 22:00 to 06:00, 23:00 is
    // inside and 12:00 outside; equal start and end cover the whole day.
    if (nEnd > nStart)
        return nTime >= nStart && nTime <= nEnd;
    // The window crosses midnight.
    return nTime >= nStart || nTime <= nEnd;
}

// Parts that are absent count as 0: "9:30" is 09:30:00 today and NULL is midnight.
CTime TimeOfTodayFromText(LPCSTR lpszText)
{
    int nHour = 0, nMinute = 0, nSecond = 0;
    if (lpszText != NULL)
    {
        nHour = atoi(lpszText);
        const char* pColon = strchr(lpszText, ':');
        if (pColon != NULL)
        {
            nMinute = atoi(pColon + 1);
            pColon = strchr(pColon + 1, ':');
            if (pColon != NULL)
                nSecond = atoi(pColon + 1);
        }
    }
    CTime now = CTime::GetCurrentTime();
    return MakeTime(now.GetYear(), now.GetMonth(), now.GetDay(), nHour, nMinute, nSecond);
}

BOOL IsStandardPeriodMultiple(int nMultiple)
{
    if (!(g_wServerFlags & SERVER_FLAG_PERIOD_MULTIPLES))
        return FALSE;
    switch (nMultiple)
    {
    case 1: case 3: case 6: case 7: case 12: case 24: case 30: case 90: case 360:
        return TRUE;
    default:
        return FALSE;
    }
}

CString FormatDateNumberText(long nDate, long nTime)
{
    CString strText;
    // Each half can be left out: a date up to 19710101 is skipped, and so is a negative time,
    // whereas time 0 prints as 00:00:00.
    if (nDate > 19710101)
        strText.Format("%04d年%02d月%02d日", (int)(nDate / 10000), (int)(nDate / 100 % 100), (int)(nDate % 100));
    if (nTime >= 0)
        strText.AppendFormat("%02d:%02d:%02d", (int)(nTime / 10000), (int)(nTime / 100 % 100), (int)(nTime % 100));
    return strText;
}

CString FormatDateTimeText(long nValue, long nTime)
{
    int nYear, nMonth, nDay, nHour, nMinute, nSecond;
    long nLead = nValue / 10000;
    // The same two forms as in DateNumberToTime, but split at 1900. In the short form hour and
    // minute come from nValue, and nTime only decides below whether they are shown.
    if (nLead < 1900)
    {
        nYear = CurrentYear();
        nMonth = (int)(nValue / 1000000);
        nDay = (int)(nValue / 10000 % 100);
        nHour = (int)(nValue % 10000 / 100);
        nMinute = (int)(nValue % 100);
        nSecond = 0;
    }
    else
    {
        if (nLead > 2037)
        {
            nYear = 2037;
            nMonth = 1;
            nDay = 1;
        }
        else
        {
            nYear = (int)nLead;
            nMonth = (int)(nValue % 10000 / 100);
            nDay = (int)(nValue % 100);
        }
        nHour = (int)(nTime / 10000);
        nMinute = (int)(nTime % 10000 / 100);
        nSecond = (int)(nTime % 100);
    }
    if (nDay < 1 || nDay > 31)
        nDay = 1;
    if (nMonth < 1 || nMonth > 12)
        nMonth = 1;
    // An hour, minute or second out of range becomes 1, not 0.
    if (nHour < 0 || nHour > 23)
        nHour = 1;
    if (nMinute < 0 || nMinute > 59)
        nMinute = 1;
    if (nSecond < 0 || nSecond > 59)
        nSecond = 1;
    CString strText;
    if (nTime == 0)
        strText.Format("%d年%d月%d日", nYear, nMonth, nDay);
    else
        strText.Format("%d年%d月%d日%d时%d分%d秒", nYear, nMonth, nDay, nHour, nMinute, nSecond);
    return strText;
}

CString FormatTimeText(const CTime& time)
{
    return time.Format("%H:%M:%S");
}

// Numbered as by CTime, 1 = Sunday to 7 = Saturday; other values give an empty text.
CString GetWeekdayText(int n)
{
    static const char* const WEEKDAY_TEXTS[] = {"日", "一", "二", "三", "四", "五", "六"};
    if (n < 1 || n > 7)
        return CString();
    return CString(WEEKDAY_TEXTS[n - 1]);
}
