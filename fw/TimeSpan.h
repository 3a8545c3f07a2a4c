// CTimeSpan: a signed difference of CTime values in whole seconds.
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"
#include <time.h>

// Holds a signed number of seconds in one 64-bit member, on which the operators add, subtract and
// compare directly. The totals come from C++ integer division, which drops the fraction towards
// zero. The parts within a larger unit are what is left when the larger total, converted to the
// smaller unit, is subtracted, so they take the sign of the span.
class CTimeSpan
{
public:
    CTimeSpan();
    CTimeSpan(__time64_t time);
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // GetDays and the GetTotal... forms count whole units (truncated towards
    // zero); GetHours, GetMinutes and GetSeconds are the parts within the
    // next larger unit and carry the sign of the span.
    LONGLONG GetDays() const;
    LONGLONG GetTotalHours() const;
    LONG GetHours() const;
    LONGLONG GetTotalMinutes() const;
    LONG GetMinutes() const;
    LONGLONG GetTotalSeconds() const;
    LONG GetSeconds() const;
    __time64_t GetTimeSpan() const;

    CTimeSpan operator+(CTimeSpan span) const;
    CTimeSpan operator-(CTimeSpan span) const;
    CTimeSpan& operator+=(CTimeSpan span);
    CTimeSpan& operator-=(CTimeSpan span);
    bool operator==(CTimeSpan span) const;
    bool operator!=(CTimeSpan span) const;
    bool operator<(CTimeSpan span) const;
    bool operator>(CTimeSpan span) const;
    bool operator<=(CTimeSpan span) const;
    bool operator>=(CTimeSpan span) const;

    // Codes: %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent
    // sign; any other character after '%' is left out.
    CString Format(LPCTSTR pFormat) const;
    CString Format(UINT nFormatID) const;

private:
    // Whole seconds; a negative value is a span that runs backwards.
    __time64_t m_timeSpan;
};

inline CTimeSpan::CTimeSpan() : m_timeSpan(0) {}
inline CTimeSpan::CTimeSpan(__time64_t time) : m_timeSpan(time) {}
// The 64-bit 24 makes the whole calculation 64-bit, from the days outwards. The parts may be
// negative or beyond their usual range: 1 day and -1 hour give 23 hours, 23 * 60 * 60 = 82800
// seconds.
inline CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + (__time64_t)24 * lDays)))
{
}

inline LONGLONG CTimeSpan::GetDays() const { return m_timeSpan / (24 * 3600); }
inline LONGLONG CTimeSpan::GetTotalHours() const { return m_timeSpan / 3600; }
// For -90000 seconds the total is -25 hours and GetDays is -1, so this gives -25 + 24 = -1.
inline LONG CTimeSpan::GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
inline LONGLONG CTimeSpan::GetTotalMinutes() const { return m_timeSpan / 60; }
// For 3725 seconds: 62 minutes in total, less 1 hour * 60, leaves 2.
inline LONG CTimeSpan::GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
inline LONGLONG CTimeSpan::GetTotalSeconds() const { return m_timeSpan; }
// For 3725 seconds: 3725 - 62 * 60 = 5.
inline LONG CTimeSpan::GetSeconds() const { return LONG(GetTotalSeconds() - GetTotalMinutes() * 60); }
inline __time64_t CTimeSpan::GetTimeSpan() const { return m_timeSpan; }

inline CTimeSpan CTimeSpan::operator+(CTimeSpan span) const { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
inline CTimeSpan CTimeSpan::operator-(CTimeSpan span) const { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
inline CTimeSpan& CTimeSpan::operator+=(CTimeSpan span) { m_timeSpan += span.m_timeSpan; return *this; }
inline CTimeSpan& CTimeSpan::operator-=(CTimeSpan span) { m_timeSpan -= span.m_timeSpan; return *this; }
inline bool CTimeSpan::operator==(CTimeSpan span) const { return m_timeSpan == span.m_timeSpan; }
inline bool CTimeSpan::operator!=(CTimeSpan span) const { return m_timeSpan != span.m_timeSpan; }
inline bool CTimeSpan::operator<(CTimeSpan span) const { return m_timeSpan < span.m_timeSpan; }
inline bool CTimeSpan::operator>(CTimeSpan span) const { return m_timeSpan > span.m_timeSpan; }
inline bool CTimeSpan::operator<=(CTimeSpan span) const { return m_timeSpan <= span.m_timeSpan; }
inline bool CTimeSpan::operator>=(CTimeSpan span) const { return m_timeSpan >= span.m_timeSpan; }
