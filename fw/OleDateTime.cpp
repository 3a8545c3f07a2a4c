// OLE dates: calendar conversion, arithmetic, parsing and formatting.
#include "fw/OleDateTime.h"
#include "fw/Time.h"
#include "fw/TimeFormat.h"
#include <oleauto.h>
#include <math.h>
#include <vector>

namespace {
// Day 0 of DATE (1899-12-30) counted from 1970-01-01.
const LONGLONG kDateEpochFrom1970 = -25569;
// First and last representable days: 100-01-01 and 9999-12-31.
const double kMinDate = -657434.0;
const double kMaxDate = 2958465.0;

// Days from 1970-01-01 in the proleptic Gregorian calendar.
LONGLONG DaysFromCivil(LONGLONG y, int m, int d)
{
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const LONGLONG yoe = y - era * 400;
    const LONGLONG doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. For z = 0: 719468 gives era 4 and doe 135080; taking out the leap
// days leaves yoe 369 and doy 306, so mp is 10 (January, counted from March as 0) and d is 1.
// January and February then move on to the next calendar year, 1970.
void CivilFromDays(LONGLONG z, LONGLONG& y, int& m, int& d)
{
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const LONGLONG doe = z - era * 146097;
    const LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const LONGLONG mp = (5 * doy + 2) / 153;
    d = (int)(doy - (153 * mp + 2) / 5 + 1);
    m = (int)(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return (m == 2 && IsLeapYear(y)) ? 29 : days[m - 1];
}

// Division in C++ rounds towards zero, which would put times before day 0 on the wrong day: -64800
// / 86400 is 0, while the day wanted is -1.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b)
{
    LONGLONG q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// DATE before day 0 is not continuous (the fraction counts forwards while
// the days count backwards): these map it to and from a continuous scale
// for arithmetic and comparison. -1.25 <-> -0.75.
double DoubleFromDate(DATE date)
{
    if (date >= 0)
        return date;
    // The whole part is the day and the rest is the time of day, which is added back. Between -1
    // and 0 the day is 0, so -0.25 and 0.25 both mean 06:00 on day 0.
    double temp = ceil(date);
    return temp - (date - temp);
}

DATE DateFromDouble(double dbl)
{
    if (dbl >= 0)
        return dbl;
    double temp = floor(dbl);
    return temp + (temp - dbl);
}

bool InDateRange(DATE dt)
{
    // Written so that not-a-number is out of range.
    return dt > kMinDate - 1.0 && dt < kMaxDate + 1.0;
}

CString InvalidDateTimeText()
{
    return CString("Invalid DateTime");
}
}

COleDateTime WINAPI COleDateTime::GetCurrentTime()
{
    return COleDateTime(::_time64(NULL));
}

COleDateTime::COleDateTime()
    : m_dt(0), m_status(valid)
{
}

COleDateTime::COleDateTime(const VARIANT& varSrc)
    : m_dt(0), m_status(valid)
{
    *this = varSrc;
}

COleDateTime::COleDateTime(DATE dtSrc)
    : m_dt(dtSrc), m_status(valid)
{
    // Needed because any double can be passed in, including not-a-number.
    CheckRange();
}

COleDateTime::COleDateTime(__time32_t timeSrc)
    : m_dt(0), m_status(valid)
{
    *this = timeSrc;
}

COleDateTime::COleDateTime(__time64_t timeSrc)
    : m_dt(0), m_status(valid)
{
    *this = timeSrc;
}

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc)
    : m_dt(0), m_status(valid)
{
    *this = systimeSrc;
}

COleDateTime::COleDateTime(const FILETIME& filetimeSrc)
    : m_dt(0), m_status(valid)
{
    *this = filetimeSrc;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    : m_dt(0), m_status(valid)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime)
    : m_dt(0), m_status(valid)
{
    // DOS packs the date as 7 bits of years since 1980, 4 of month and 5 of day: 0x5821 is 44, 1,
    // 1, or 2024-01-01. Seconds are stored halved, so a field of 30 or 31 gives 60 or 62, which
    // SetDateTime rejects as invalid.
    SetDateTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F,
                wDosTime >> 11, (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2);
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc)
{
    if (varSrc.vt == VT_DATE)
    {
        m_dt = varSrc.date;
        m_status = valid;
        CheckRange();
        return *this;
    }
    VARIANT varDest;
    ::VariantInit(&varDest);
    // Other types, such as strings and numbers, go through OLE's conversion into a separate
    // variant, so the source is not changed. A failed conversion gives invalid, never null.
    if (SUCCEEDED(::VariantChangeType(&varDest, const_cast<VARIANT*>(&varSrc), 0, VT_DATE)))
    {
        m_dt = varDest.date;
        m_status = valid;
        CheckRange();
    }
    else
    {
        m_dt = 0;
        m_status = invalid;
    }
    ::VariantClear(&varDest);
    return *this;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = valid;
    CheckRange();
    return *this;
}

COleDateTime& COleDateTime::operator=(const __time32_t& timeSrc)
{
    return *this = (__time64_t)timeSrc;
}

COleDateTime& COleDateTime::operator=(const __time64_t& timeSrc)
{
    SYSTEMTIME st;
    // CTime does the conversion to calendar fields; a time it cannot express makes the date
    // invalid.
    if (CTime(timeSrc).GetAsSystemTime(st))
    {
        SetFromSystemTime(st);
    }
    else
    {
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc)
{
    SetFromSystemTime(systimeSrc);
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& filetimeSrc)
{
    FILETIME ftLocal;
    SYSTEMTIME st;
    // File times are UTC, while the date stored is local time. Failure of either step makes the
    // date invalid.
    if (::FileTimeToLocalFileTime(&filetimeSrc, &ftLocal) && ::FileTimeToSystemTime(&ftLocal, &st))
    {
        SetFromSystemTime(st);
    }
    else
    {
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

void COleDateTime::SetFromSystemTime(const SYSTEMTIME& st)
{
    // Milliseconds are dropped and wDayOfWeek is ignored. Impossible fields make the date invalid
    // through SetDateTime's checks.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

void COleDateTime::SetStatus(DateTimeStatus status)
{
    m_status = status;
}

COleDateTime::DateTimeStatus COleDateTime::GetStatus() const
{
    return m_status;
}

// Only ever lowers the status to invalid, so callers set valid first. m_dt keeps its out-of-range
// value.
void COleDateTime::CheckRange()
{
    if (!InDateRange(m_dt))
        m_status = invalid;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The order matters: DaysInMonth indexes its table by month, so the month must be checked
    // before the day. A leap second (60) is rejected.
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 ||
        nSec < 0 || nSec > 59)
    {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    LONGLONG days = DaysFromCivil(nYear, nMonth, nDay) - kDateEpochFrom1970;
    double time = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    // Before day 0 the time is subtracted, because the fraction counts forwards: 1899-12-29 18:00
    // is day -1 and time 0.75, stored as -1.75, not -0.25.
    m_dt = days >= 0 ? (double)days + time : (double)days - time;
    m_status = valid;
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    // Day 0 leaves only the fraction, so 06:00 is stored as 0.25. Any date held before is lost.
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

// Splits the date into calendar fields for the getters and for Format with a pattern. It leaves t
// untouched when it returns false.
bool COleDateTime::GetTm(struct tm& t) const
{
    if (m_status != valid || !InDateRange(m_dt))
        return false;
    // Rounds to whole seconds before splitting, since fractions of a day are inexact and 12:00:00
    // could otherwise read as 11:59:59. For -1.25: -0.75 days is -64800 seconds, so day -1 and
    // 21600 seconds, or 1899-12-29 06:00.
    LONGLONG secs = llround(DoubleFromDate(m_dt) * 86400.0);
    LONGLONG day = FloorDiv(secs, 86400);
    LONGLONG secOfDay = secs - day * 86400;
    LONGLONG from1970 = day + kDateEpochFrom1970;
    LONGLONG year;
    int month, mday;
    CivilFromDays(from1970, year, month, mday);
    // Rounding can carry the last half second of 9999-12-31 into year 10000.
    if (year < 100 || year > 9999)
        return false;
    t = tm();
    t.tm_year = (int)year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = mday;
    t.tm_hour = (int)(secOfDay / 3600);
    t.tm_min = (int)(secOfDay / 60 % 60);
    t.tm_sec = (int)(secOfDay % 60);
    // The second % 7 keeps the result in 0 to 6 for days before the epoch: day -8 gives -2, then
    // 5, a Friday.
    t.tm_wday = (int)(((day + 6) % 7 + 7) % 7);  // day 0 was a Saturday
    t.tm_yday = (int)(from1970 - DaysFromCivil(year, 1, 1));
    t.tm_isdst = 0;
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const
{
    struct tm t;
    if (!GetTm(t))
        return false;
    AfxTmToSystemTime(t, sysTime);
    return true;
}

// Like the getters below, recomputes all fields through GetTm and returns error when the date is
// not valid or is out of range.
int COleDateTime::GetYear() const
{
    struct tm t;
    return GetTm(t) ? t.tm_year + 1900 : error;
}

int COleDateTime::GetMonth() const
{
    struct tm t;
    return GetTm(t) ? t.tm_mon + 1 : error;
}

int COleDateTime::GetDay() const
{
    struct tm t;
    return GetTm(t) ? t.tm_mday : error;
}

int COleDateTime::GetHour() const
{
    struct tm t;
    return GetTm(t) ? t.tm_hour : error;
}

int COleDateTime::GetMinute() const
{
    struct tm t;
    return GetTm(t) ? t.tm_min : error;
}

int COleDateTime::GetSecond() const
{
    struct tm t;
    return GetTm(t) ? t.tm_sec : error;
}

int COleDateTime::GetDayOfWeek() const
{
    struct tm t;
    // Counts from 1 for Sunday to 7 for Saturday, one more than tm_wday.
    return GetTm(t) ? t.tm_wday + 1 : error;
}

int COleDateTime::GetDayOfYear() const
{
    struct tm t;
    return GetTm(t) ? t.tm_yday + 1 : error;
}

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status != date.m_status)
        return false;
    // Two null dates are equal, but an invalid date equals nothing, not even itself.
    return m_status == valid ? m_dt == date.m_dt : m_status == null;
}

bool COleDateTime::operator!=(const COleDateTime& date) const
{
    return !(*this == date);
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    ASSERT(m_status == valid && date.m_status == valid);
    // Compares on the continuous scale: as raw values -1.75 is below -1.25, yet it is the later
    // time, 18:00 against 06:00. Without a valid date on both sides the answer is false, so < and
    // >= can both be false.
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) < DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& date) const
{
    ASSERT(m_status == valid && date.m_status == valid);
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) > DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    ASSERT(m_status == valid && date.m_status == valid);
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) <= DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    ASSERT(m_status == valid && date.m_status == valid);
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) >= DoubleFromDate(date.m_dt);
}

COleDateTime COleDateTime::operator+(COleDateTimeSpan dateSpan) const
{
    COleDateTime result;
    // Null outweighs invalid when the operands differ. Otherwise the sum is made on the continuous
    // scale: -1.25 plus one day is -0.75 + 1 = 0.25, still 06:00. Assigning it as a DATE checks
    // the range, so a sum beyond the limits comes out invalid.
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null)
        result.m_status = null;
    else if (m_status == invalid || dateSpan.GetStatus() == COleDateTimeSpan::invalid)
        result.m_status = invalid;
    else
        result = DateFromDouble(DoubleFromDate(m_dt) + dateSpan.m_span);
    return result;
}

COleDateTime COleDateTime::operator-(COleDateTimeSpan dateSpan) const
{
    return *this + (-dateSpan);
}

COleDateTime& COleDateTime::operator+=(COleDateTimeSpan dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(COleDateTimeSpan dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan result;
    if (m_status == null || date.m_status == null)
        result.SetStatus(COleDateTimeSpan::null);
    else if (m_status == invalid || date.m_status == invalid)
        result.SetStatus(COleDateTimeSpan::invalid);
    else
        result = DoubleFromDate(m_dt) - DoubleFromDate(date.m_dt);
    return result;
}

COleDateTime::operator DATE() const
{
    // Returns the stored number whatever the status, so check GetStatus first; an invalid date
    // often holds 0, which is also a real day.
    return m_dt;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    // Stands when there is no text or it cannot be converted to wide characters, so those cases
    // fail like unreadable text.
    HRESULT hr = DISP_E_TYPEMISMATCH;
    DATE dt = 0;
    if (lpszDate != NULL)
    {
        // The length -1 includes the terminator in nChars, so the buffer needs no extra room.
        int nChars = ::MultiByteToWideChar(CP_ACP, 0, lpszDate, -1, NULL, 0);
        if (nChars > 0)
        {
            std::vector<wchar_t> wide(nChars);
            ::MultiByteToWideChar(CP_ACP, 0, lpszDate, -1, wide.data(), nChars);
            hr = ::VarDateFromStr(wide.data(), lcid, dwFlags, &dt);
        }
    }
    if (FAILED(hr))
    {
        // Leaves -1 for a date that was understood but out of range and 0 for other failures, so a
        // caller can tell them apart through operator DATE.
        m_dt = hr == DISP_E_OVERFLOW ? -1 : 0;
        m_status = invalid;
        return false;
    }
    m_dt = dt;
    m_status = valid;
    CheckRange();
    return m_status == valid;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    if (m_status == null)
        return CString();
    if (m_status != valid)
        return InvalidDateTimeText();
    BSTR bstr = NULL;
    if (FAILED(::VarBstrFromDate(m_dt, lcid, dwFlags, &bstr)))
        return InvalidDateTimeText();
    CString str(bstr);
    ::SysFreeString(bstr);
    return str;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    if (m_status == null)
        return CString();
    struct tm t;
    if (!GetTm(t))
        return InvalidDateTimeText();
    std::string str = AfxFormatTm(lpszFormat, t);
    return CString(str.c_str(), (int)str.size());
}

CString COleDateTime::Format(UINT nFormatID) const
{
    CString strFormat;
    // VERIFY, unlike ASSERT, still evaluates its argument in release builds, so the string is
    // loaded there too.
    VERIFY(strFormat.LoadString(nFormatID));
    // The cast selects the pattern overload.
    return Format((LPCTSTR)strFormat);
}
