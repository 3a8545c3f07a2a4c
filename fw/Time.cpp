// Absolute times: conversion to and from calendar fields and formatting.
#include "fw/Time.h"
#include "fw/TimeFormat.h"

namespace {
// 100-nanosecond intervals from 1601-01-01 (FILETIME) to 1970-01-01.
const LONGLONG kFileTimeUnixEpoch = 116444736000000000LL;
const LONGLONG kFileTimeTicksPerSecond = 10000000LL;
}

CTime WINAPI CTime::GetCurrentTime()
{
    return CTime(::_time64(NULL));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    ASSERT(nDay >= 1 && nDay <= 31);
    ASSERT(nMonth >= 1 && nMonth <= 12);
    ASSERT(nYear >= 1900);
    struct tm atm = {};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    // A tm counts months from 0 and years from 1900: March 2024 goes in as tm_mon 2 and tm_year
    // 124.
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    atm.tm_isdst = nDST;
    m_time = ::_mktime64(&atm);
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
{
    struct tm atm = {};
    // Five bits hold the seconds halved, six the minutes and five the hours: 0x6DAF gives 15 * 2 =
    // 30 seconds, 45 minutes and 13 hours.
    atm.tm_sec = (wDosTime & 0x1F) * 2;
    atm.tm_min = (wDosTime >> 5) & 0x3F;
    atm.tm_hour = wDosTime >> 11;
    atm.tm_mday = wDosDate & 0x1F;
    atm.tm_mon = ((wDosDate >> 5) & 0x0F) - 1;
    // DOS years count from 1980, 80 past the tm base: 0x5862 gives 44 + 80 = 124, so 2 March 2024.
    // A zero date word becomes month -1, day 0, which mktime carries back to 30 November 1979.
    atm.tm_year = (wDosDate >> 9) + 80;
    atm.tm_isdst = nDST;
    m_time = ::_mktime64(&atm);
}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST)
{
    // The field constructor asserts a year of 1900 or later, so earlier ones stop here.
    // Milliseconds and wDayOfWeek are not used.
    if (sysTime.wYear < 1900)
        m_time = 0;
    else
        *this = CTime((int)sysTime.wYear, (int)sysTime.wMonth, (int)sysTime.wDay,
                      (int)sysTime.wHour, (int)sysTime.wMinute, (int)sysTime.wSecond, nDST);
}

CTime::CTime(const FILETIME& fileTime, int nDST)
{
    UNUSED(nDST);
    ULARGE_INTEGER ticks;
    ticks.LowPart = fileTime.dwLowDateTime;
    ticks.HighPart = fileTime.dwHighDateTime;
    LONGLONG since1970 = (LONGLONG)ticks.QuadPart - kFileTimeUnixEpoch;
    // Whole seconds, rounding down also before 1970.
    LONGLONG secs = since1970 / kFileTimeTicksPerSecond;
    // Division truncates toward zero: -15000000 ticks give -1 with a negative remainder and are
    // lowered to -2, while -20000000 divide evenly and stay at -2.
    if (since1970 % kFileTimeTicksPerSecond < 0)
        secs--;
    m_time = secs;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    struct tm* ptmTemp = ::_gmtime64(&m_time);
    // On failure the caller's ptm is left as it was; on success the copy outlives the library's
    // next conversion on this thread.
    if (ptm == NULL || ptmTemp == NULL)
        return ptmTemp;
    *ptm = *ptmTemp;
    return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    struct tm* ptmTemp = ::_localtime64(&m_time);
    if (ptm == NULL || ptmTemp == NULL)
        return ptmTemp;
    *ptm = *ptmTemp;
    return ptm;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const
{
    struct tm ttm;
    // timeDest keeps its old contents when the conversion fails.
    if (GetLocalTm(&ttm) == NULL)
        return false;
    AfxTmToSystemTime(ttm, timeDest);
    return true;
}

int CTime::GetYear() const
{
    struct tm ttm;
    return GetLocalTm(&ttm) ? ttm.tm_year + 1900 : 0;
}

int CTime::GetMonth() const
{
    struct tm ttm;
    return GetLocalTm(&ttm) ? ttm.tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    struct tm ttm;
    return GetLocalTm(&ttm) ? ttm.tm_mday : 0;
}

int CTime::GetHour() const
{
    struct tm ttm;
    // Midnight also gives 0; GetAsSystemTime tells a failed conversion from it.
    return GetLocalTm(&ttm) ? ttm.tm_hour : 0;
}

int CTime::GetMinute() const
{
    struct tm ttm;
    return GetLocalTm(&ttm) ? ttm.tm_min : 0;
}

int CTime::GetSecond() const
{
    struct tm ttm;
    return GetLocalTm(&ttm) ? ttm.tm_sec : 0;
}

int CTime::GetDayOfWeek() const
{
    struct tm ttm;
    // tm_wday starts at 0 for Sunday; the added 1 leaves 0 free to mean failure.
    return GetLocalTm(&ttm) ? ttm.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const
{
    struct tm ttm;
    if (pFormat == NULL || GetLocalTm(&ttm) == NULL)
        return CString();
    std::string str = AfxFormatTm(pFormat, ttm);
    return CString(str.c_str(), (int)str.size());
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm ttm;
    if (pFormat == NULL || GetGmtTm(&ttm) == NULL)
        return CString();
    std::string str = AfxFormatTm(pFormat, ttm);
    return CString(str.c_str(), (int)str.size());
}

CString CTime::Format(UINT nFormatID) const
{
    CString strFormat;
    VERIFY(strFormat.LoadString(nFormatID));
    return Format((LPCTSTR)strFormat);
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString strFormat;
    VERIFY(strFormat.LoadString(nFormatID));
    return FormatGmt((LPCTSTR)strFormat);
}
