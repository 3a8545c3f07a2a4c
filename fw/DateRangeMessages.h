// The range messages of the date and time picker and the month calendar
// (DTM_SETRANGE/DTM_GETRANGE, MCM_SETRANGE/MCM_GETRANGE) share one layout:
// two SYSTEMTIMEs and the GDTR_MIN/GDTR_MAX flags. These send them for
// CTime and COleDateTime limits.
#pragma once
#include "fw/Time.h"
#include "fw/OleDateTime.h"
#include <commctrl.h>

namespace fwdetail {

inline bool RangeLimitToSystemTime(const CTime& t, SYSTEMTIME& st)
{
    return t.GetAsSystemTime(st) != FALSE;
}

inline bool RangeLimitToSystemTime(const COleDateTime& t, SYSTEMTIME& st)
{
    return t.GetStatus() == COleDateTime::valid && t.GetAsSystemTime(st);
}

inline void SetRangeLimit(CTime* p, bool bPresent, const SYSTEMTIME& st)
{
    *p = bPresent ? CTime(st) : CTime();
}

inline void SetRangeLimit(COleDateTime* p, bool bPresent, const SYSTEMTIME& st)
{
    if (bPresent)
        *p = COleDateTime(st);
    else
        p->SetStatus(COleDateTime::null);
}

template <class TIME>
BOOL SendSetDateRange(HWND hWnd, UINT nMsg, const TIME* pMinRange, const TIME* pMaxRange)
{
    SYSTEMTIME sysTimes[2];
    memset(sysTimes, 0, sizeof(sysTimes));
    WPARAM wFlags = 0;
    if (pMinRange != NULL && RangeLimitToSystemTime(*pMinRange, sysTimes[0]))
        wFlags |= GDTR_MIN;
    if (pMaxRange != NULL && RangeLimitToSystemTime(*pMaxRange, sysTimes[1]))
        wFlags |= GDTR_MAX;
    return (BOOL)::SendMessage(hWnd, nMsg, wFlags, (LPARAM)sysTimes);
}

template <class TIME>
DWORD SendGetDateRange(HWND hWnd, UINT nMsg, TIME* pMinRange, TIME* pMaxRange)
{
    SYSTEMTIME sysTimes[2];
    memset(sysTimes, 0, sizeof(sysTimes));
    DWORD dwResult = (DWORD)::SendMessage(hWnd, nMsg, 0, (LPARAM)sysTimes);
    if (pMinRange != NULL)
        SetRangeLimit(pMinRange, (dwResult & GDTR_MIN) != 0, sysTimes[0]);
    if (pMaxRange != NULL)
        SetRangeLimit(pMaxRange, (dwResult & GDTR_MAX) != 0, sysTimes[1]);
    return dwResult;
}

}  // namespace fwdetail
