// CTime: an absolute time in whole seconds since 1970-01-01 00:00:00 UTC,
// held in 64 bits. Conversions from and to calendar fields use the C
// library's local time zone (the TZ variable when set, else the system's).
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"
#include "fw/TimeSpan.h"
#include <time.h>

class CTime
{
public:
    static CTime WINAPI GetCurrentTime();

    CTime();
    CTime(__time64_t time);
    // Local calendar fields, normalised as mktime does (month 13 is January
    // of the next year). nDST: 0 standard time, > 0 daylight time, < 0 let
    // the C library decide. A time it cannot represent (before 1970, after
    // 3000) gives -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // MS-DOS date and time words (2-second resolution).
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
    // Local fields; a year before 1900 gives time 0.
    CTime(const SYSTEMTIME& sysTime, int nDST = -1);
    // A FILETIME is UTC: it names the instant directly.
    CTime(const FILETIME& fileTime, int nDST = -1);

    CTime& operator=(__time64_t time);
    CTime& operator+=(CTimeSpan span);
    CTime& operator-=(CTimeSpan span);
    CTimeSpan operator-(CTime time) const;
    CTime operator-(CTimeSpan span) const;
    CTime operator+(CTimeSpan span) const;

    bool operator==(CTime time) const;
    bool operator!=(CTime time) const;
    bool operator<(CTime time) const;
    bool operator>(CTime time) const;
    bool operator<=(CTime time) const;
    bool operator>=(CTime time) const;

    // Broken-down time; with ptm NULL the result is the C library's
    // per-thread buffer. NULL when the time cannot be converted.
    struct tm* GetGmtTm(struct tm* ptm = NULL) const;
    struct tm* GetLocalTm(struct tm* ptm = NULL) const;
    // Local fields, milliseconds 0; false when the time cannot be converted.
    bool GetAsSystemTime(SYSTEMTIME& timeDest) const;

    __time64_t GetTime() const;
    // Local fields; 0 when the time cannot be converted.
    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime codes (see AfxFormatTm), in local time or UTC; the UINT forms
    // take the format from a string resource. Empty when the time cannot be
    // converted.
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;
    CString Format(UINT nFormatID) const;
    CString FormatGmt(UINT nFormatID) const;

private:
    __time64_t m_time;
};

inline CTime::CTime() : m_time(0) {}
inline CTime::CTime(__time64_t time) : m_time(time) {}
inline CTime& CTime::operator=(__time64_t time) { m_time = time; return *this; }
inline CTime& CTime::operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
inline CTime& CTime::operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
inline CTimeSpan CTime::operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
inline CTime CTime::operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
inline CTime CTime::operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
inline bool CTime::operator==(CTime time) const { return m_time == time.m_time; }
inline bool CTime::operator!=(CTime time) const { return m_time != time.m_time; }
inline bool CTime::operator<(CTime time) const { return m_time < time.m_time; }
inline bool CTime::operator>(CTime time) const { return m_time > time.m_time; }
inline bool CTime::operator<=(CTime time) const { return m_time <= time.m_time; }
inline bool CTime::operator>=(CTime time) const { return m_time >= time.m_time; }
inline __time64_t CTime::GetTime() const { return m_time; }
