/*
 * Fills, copies and formats an alarm notice, whose time is packed into one decimal number without
 * year or seconds.
 */
#include "calc/AlarmTime.h"
#include <string.h>

AlarmTime::AlarmTime() : m_nEntry(-1), m_nKind(1), m_pEntry(NULL)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    m_nTime = MakeCode(now);
    memset(&m_key, 0, sizeof(m_key));
}

AlarmTime::AlarmTime(const AlarmTime& from)
{
    CopyFrom(from);
}

AlarmTime& AlarmTime::operator=(const AlarmTime& from)
{
    if (&from != this)
        CopyFrom(from);
    return *this;
}

void AlarmTime::CopyFrom(const AlarmTime& from)
{
    m_nTime = from.m_nTime;
    m_key = from.m_key;
    m_strCondition = from.m_strCondition;
    m_strText = from.m_strText;
    // CArray has no assignment of its own, so the values need this explicit copy.
    m_values.Copy(from.m_values);
    m_nEntry = from.m_nEntry;
    m_nKind = from.m_nKind;
    m_pEntry = from.m_pEntry;
}

long AlarmTime::MakeCode(const SYSTEMTIME& time)
{
    // 5 March, 14:07 becomes 3051407.
    return (long)time.wMonth * 1000000L + (long)time.wDay * 10000L + (long)time.wHour * 100L + (long)time.wMinute;
}

CString AlarmTime::FormatCode(long nCode)
{
    CString strText;
    // Undoes MakeCode by division and remainder: 3051407 gives "03-05 14:07".
    strText.Format("%02ld-%02ld %02ld:%02ld", nCode / 1000000L, nCode / 10000L % 100L, nCode / 100L % 100L,
                   nCode % 100L);
    return strText;
}
