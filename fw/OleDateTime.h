// COleDateTime: a calendar date and time of day held as an OLE DATE, the
// days since 1899-12-30 00:00 with the time of day as the fraction, from
// 100-01-01 to 9999-12-31. Before 1899-12-30 the whole part counts days
// backwards while the fraction still counts the time of day forwards:
// -1.25 is 1899-12-29 06:00. Every value has a status: valid, invalid (a
// bad conversion or a date out of range) or null.
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"
#include "fw/OleDateTimeSpan.h"
#include <oaidl.h>
#include <time.h>

class COleDateTime
{
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // Now, in the C library's local time zone.
    static COleDateTime WINAPI GetCurrentTime();

    COleDateTime();
    COleDateTime(const VARIANT& varSrc);
    COleDateTime(DATE dtSrc);
    COleDateTime(__time32_t timeSrc);
    COleDateTime(__time64_t timeSrc);
    COleDateTime(const SYSTEMTIME& systimeSrc);
    COleDateTime(const FILETIME& filetimeSrc);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    COleDateTime(WORD wDosDate, WORD wDosTime);

    // A variant is converted to a date as VariantChangeType does; a time_t
    // and a FILETIME (UTC) become local time; milliseconds are dropped.
    COleDateTime& operator=(const VARIANT& varSrc);
    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(const __time32_t& timeSrc);
    COleDateTime& operator=(const __time64_t& timeSrc);
    COleDateTime& operator=(const SYSTEMTIME& systimeSrc);
    COleDateTime& operator=(const FILETIME& filetimeSrc);

    void SetStatus(DateTimeStatus status);
    DateTimeStatus GetStatus() const;

    // Fields after rounding to the nearest second; false when not valid.
    bool GetAsSystemTime(SYSTEMTIME& sysTime) const;

    // Each returns error (-1) when the value is not valid.
    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = January 1st

    bool operator==(const COleDateTime& date) const;
    bool operator!=(const COleDateTime& date) const;
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const;
    bool operator<=(const COleDateTime& date) const;
    bool operator>=(const COleDateTime& date) const;

    // A null operand gives null, else an invalid one gives invalid; a result
    // outside 100-01-01 .. 9999-12-31 is invalid.
    COleDateTime operator+(COleDateTimeSpan dateSpan) const;
    COleDateTime operator-(COleDateTimeSpan dateSpan) const;
    COleDateTime& operator+=(COleDateTimeSpan dateSpan);
    COleDateTime& operator-=(COleDateTimeSpan dateSpan);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    operator DATE() const;

    // Year 100-9999, month 1-12, day 1 to the days of that month, hour 0-23,
    // minute and second 0-59. Out of range: the status becomes invalid. The
    // return value is the new status (0 valid, 1 invalid). SetDate sets the
    // time to midnight, SetTime the date to 1899-12-30.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);

    // Reads a date, a time or both as OLE does (VarDateFromStr) in the order
    // of the locale: "2024-01-31", "2024/1/31 9:30:00", "9:30" (a time alone
    // is on 1899-12-30). dwFlags: 0, LOCALE_NOUSEROVERRIDE, VAR_TIMEVALUEONLY,
    // VAR_DATEVALUEONLY. On failure the status is invalid and false returned.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

    // The locale's short date and time (time left out at midnight, date left
    // out on 1899-12-30), as VarBstrFromDate gives it. Null gives an empty
    // string, invalid "Invalid DateTime".
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime codes (see AfxFormatTm).
    CString Format(LPCTSTR lpszFormat) const;
    CString Format(UINT nFormatID) const;

    DATE m_dt;
    DateTimeStatus m_status;

private:
    bool GetTm(struct tm& t) const;
    void SetFromSystemTime(const SYSTEMTIME& st);
    void CheckRange();
};
