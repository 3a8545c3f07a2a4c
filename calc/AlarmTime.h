// AlarmTime: the notice the condition alarm monitor sends with "Compile
// Data" 27: when (a month-day-hour-minute code of local time), which
// security, the condition text and which entry.
#pragma once
#include "base/StockKey.h"
#include "fw/afx.h"
#include "fw/afxtempl.h"

struct AlarmEntry;

class AlarmTime
{
public:
    // The current local time, empty texts and values, index -1, kind 1.
    AlarmTime();
    AlarmTime(const AlarmTime& from);
    AlarmTime& operator=(const AlarmTime& from);

    // month * 1000000 + day * 10000 + hour * 100 + minute.
    static long MakeCode(const SYSTEMTIME& time);
    // "MM-DD hh:mm" of a code.
    static CString FormatCode(long nCode);

    long m_nTime;
    StockKey m_key;
    CString m_strCondition;        // the single condition's text, empty for groups
    CString m_strText;             // empty
    CArray<double, double> m_values;   // empty
    long m_nEntry;                 // index of the entry in the alarm list
    short m_nKind;                 // 1
    AlarmEntry* m_pEntry;

private:
    void CopyFrom(const AlarmTime& from);
};
