// COleDateTimeSpan: a difference of COleDateTime values in days (fractions
// are the time of day), with a status: valid, invalid or null.
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan();
    COleDateTimeSpan(double dblSpanSrc);
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    void SetStatus(DateTimeSpanStatus status);
    DateTimeSpanStatus GetStatus() const;

    // The parts are taken after rounding the span to the nearest second.
    // GetTotal... count whole units (truncated towards zero) although they
    // return double; GetHours, GetMinutes, GetSeconds are the parts within
    // the next larger unit and carry the sign of the span.
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    COleDateTimeSpan& operator=(double dblSpanSrc);
    bool operator==(const COleDateTimeSpan& dateSpan) const;
    bool operator!=(const COleDateTimeSpan& dateSpan) const;
    bool operator<(const COleDateTimeSpan& dateSpan) const;
    bool operator>(const COleDateTimeSpan& dateSpan) const;
    bool operator<=(const COleDateTimeSpan& dateSpan) const;
    bool operator>=(const COleDateTimeSpan& dateSpan) const;

    // A null operand gives null, else an invalid one gives invalid; a result
    // beyond the range of spans is invalid.
    COleDateTimeSpan operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& dateSpan) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan dateSpan);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan dateSpan);
    COleDateTimeSpan operator-() const;

    operator double() const;

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // CTimeSpan's codes (%D %H %M %S %%). Null gives an empty string, invalid
    // gives "Invalid DateTimeSpan".
    CString Format(LPCTSTR pFormat) const;
    CString Format(UINT nID) const;

    double m_span;
    DateTimeSpanStatus m_status;

private:
    LONGLONG RoundedSeconds() const;
    void CheckRange();
};
