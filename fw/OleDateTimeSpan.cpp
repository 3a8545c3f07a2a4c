// Date/time spans in days.
#include "fw/OleDateTimeSpan.h"
#include "fw/TimeSpan.h"
#include <math.h>

namespace {
// The widest span between two representable dates (100-01-01 .. 9999-12-31).
const double kMaxDaysInSpan = 3615897.0;
}

// Holds a time difference as a double count of days beside a status, and does the checking,
// splitting, comparing and adding for it. Numbers coming in through the constructors,
// SetDateTimeSpan and operator= go through CheckRange, which can turn the status to invalid but
// does not turn it back to valid, so callers set valid first. The whole-unit getters share
// RoundedSeconds and do not look at the status, while comparison, addition and Format do.
COleDateTimeSpan::COleDateTimeSpan()
    : m_span(0), m_status(valid)
{
}

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc)
    : m_span(dblSpanSrc), m_status(valid)
{
    CheckRange();
}

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetStatus(DateTimeSpanStatus status)
{
    m_status = status;
}

COleDateTimeSpan::DateTimeSpanStatus COleDateTimeSpan::GetStatus() const
{
    return m_status;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // Dividing as double keeps the fractions: 1 day, 6 hours, 30 minutes gives 1 + 0.25 +
    // 0.0208333 = 1.2708333. Parts may be negative or larger than their unit, so 0 days and 36
    // hours is 1.5.
    m_span = lDays + ((double)nHours) / 24 + ((double)nMins) / (24 * 60) +
             ((double)nSecs) / (24 * 60 * 60);
    m_status = valid;
    CheckRange();
}

void COleDateTimeSpan::CheckRange()
{
    // Not-a-number fails both comparisons and is caught here too.
    if (!(m_span >= -kMaxDaysInSpan && m_span <= kMaxDaysInSpan))
        m_status = invalid;
}

LONGLONG COleDateTimeSpan::RoundedSeconds() const
{
    // An invalid span keeps its out-of-range or not-a-number m_span, which llround could not turn
    // into a meaningful integer, so such spans count as 0 seconds.
    if (!(m_span >= -kMaxDaysInSpan && m_span <= kMaxDaysInSpan))
        return 0;
    // Rounding before the split keeps a product just under 3600 from reading as 0:59:59 instead of
    // one hour. The widest span is about 3.1e11 seconds, too many for a 32-bit LONG.
    return llround(m_span * 86400.0);
}

double COleDateTimeSpan::GetTotalDays() const { return (double)(RoundedSeconds() / 86400); }
double COleDateTimeSpan::GetTotalHours() const { return (double)(RoundedSeconds() / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const { return (double)(RoundedSeconds() / 60); }
double COleDateTimeSpan::GetTotalSeconds() const { return (double)RoundedSeconds(); }
LONG COleDateTimeSpan::GetDays() const { return (LONG)(RoundedSeconds() / 86400); }
// Division and remainder both truncate towards zero: -1.25 days is -108000 seconds, or -30 hours,
// which gives GetDays -1 and GetHours -6.
LONG COleDateTimeSpan::GetHours() const { return (LONG)(RoundedSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)(RoundedSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(RoundedSeconds() % 60); }

COleDateTimeSpan& COleDateTimeSpan::operator=(double dblSpanSrc)
{
    m_span = dblSpanSrc;
    m_status = valid;
    CheckRange();
    return *this;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& dateSpan) const
{
    if (m_status != dateSpan.m_status)
        return false;
    // Two null spans are equal whatever their m_span, but two invalid ones are not, so an invalid
    // span differs even from itself.
    return m_status == valid ? m_span == dateSpan.m_span : m_status == null;
}

bool COleDateTimeSpan::operator!=(const COleDateTimeSpan& dateSpan) const
{
    return !(*this == dateSpan);
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& dateSpan) const
{
    ASSERT(m_status == valid && dateSpan.m_status == valid);
    // Ordering needs two valid operands; with any other status both < and >= give false, so one is
    // not the negation of the other.
    return m_status == valid && dateSpan.m_status == valid && m_span < dateSpan.m_span;
}

bool COleDateTimeSpan::operator>(const COleDateTimeSpan& dateSpan) const
{
    ASSERT(m_status == valid && dateSpan.m_status == valid);
    return m_status == valid && dateSpan.m_status == valid && m_span > dateSpan.m_span;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& dateSpan) const
{
    ASSERT(m_status == valid && dateSpan.m_status == valid);
    return m_status == valid && dateSpan.m_status == valid && m_span <= dateSpan.m_span;
}

bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& dateSpan) const
{
    ASSERT(m_status == valid && dateSpan.m_status == valid);
    return m_status == valid && dateSpan.m_status == valid && m_span >= dateSpan.m_span;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTimeSpan result;
    // Null is tested first so that it wins over invalid. The sum goes through operator=(double),
    // which checks the range: 3000000 + 1000000 days exceeds the limit and becomes invalid.
    if (m_status == null || dateSpan.m_status == null)
        result.m_status = null;
    else if (m_status == invalid || dateSpan.m_status == invalid)
        result.m_status = invalid;
    else
        result = m_span + dateSpan.m_span;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& dateSpan) const
{
    // Negation keeps the status, so operator+ still sees a null or invalid right operand.
    return *this + (-dateSpan);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    // The copy carries the status over, and the range is symmetric about zero, so the negated
    // value needs no new check.
    COleDateTimeSpan result(*this);
    result.m_span = -m_span;
    return result;
}

COleDateTimeSpan::operator double() const
{
    return m_span;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const
{
    if (m_status == null)
        return CString();
    if (m_status == invalid)
        return CString("Invalid DateTimeSpan");
    return CTimeSpan(GetDays(), GetHours(), GetMinutes(), GetSeconds()).Format(pFormat);
}

CString COleDateTimeSpan::Format(UINT nID) const
{
    CString strFormat;
    VERIFY(strFormat.LoadString(nID));
    return Format((LPCTSTR)strFormat);
}
