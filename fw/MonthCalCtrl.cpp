// CMonthCalCtrl: creation, days and limits in the framework's time types.
#include "fw/MonthCalCtrl.h"
#include "fw/DateRangeMessages.h"
#include "fw/CommCtrlInit.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

CMonthCalCtrl::~CMonthCalCtrl()
{
    // Runs while the object is still a CMonthCalCtrl, so virtual calls made during the destruction
    // resolve to this class and not to CWnd.
    DestroyWindow();
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The common controls library registers MONTHCAL_CLASS; without this step the window class may
    // be unknown and the creation would fail.
    if (!AfxInitCommonControls(ICC_DATE_CLASSES))
        return FALSE;
    return CWnd::Create(MONTHCAL_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID)
{
    // An empty rectangle at the point: the size is known only once the control exists and can be
    // asked. With pt (10, 20) this is { 10, 20, 10, 20 }, and SizeMinReq then sets the width and
    // height.
    RECT rect = { pt.x, pt.y, pt.x, pt.y };
    if (!Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    return SizeMinReq(TRUE);
}

BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint)
{
    RECT rect;
    if (!GetMinReqRect(&rect))
        return FALSE;
    // SWP_NOMOVE and SWP_NOZORDER make the call ignore its zero position and NULL window, so only
    // the size changes.
    UINT nFlags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE;
    if (!bRepaint)
        nFlags |= SWP_NOREDRAW;
    return ::SetWindowPos(m_hWnd, NULL, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                          nFlags);
}

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld)
{
    // The answer describes the setting before this call: the low word is the former first day, the
    // high word is non-zero when that day differed from the locale's. The returned BOOL is
    // therefore no sign of success.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, MCM_SETFIRSTDAYOFWEEK, 0, iDay);
    if (lpnOld != NULL)
        *lpnOld = (int)LOWORD(dw);
    return (BOOL)HIWORD(dw);
}

int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const
{
    // Example: 0x00010006 gives 6 (Sunday) and *pbLocal FALSE; 0x00000000 gives 0 (Monday) and
    // *pbLocal TRUE.
    DWORD dw = (DWORD)::SendMessage(m_hWnd, MCM_GETFIRSTDAYOFWEEK, 0, 0);
    if (pbLocal != NULL)
        *pbLocal = !HIWORD(dw);   // a non-zero high word: differs from the locale
    return (int)LOWORD(dw);
}

namespace {

// MCM_SETTODAY with the day, or with NULL (the system's today again) when
// there is none or it is not a valid time.
template <class TIME>
void SendSetToday(HWND hWnd, const TIME* pDay)
{
    SYSTEMTIME sysTime;
    // The NULL test must come first, as the conversion dereferences pDay. sysTime is uninitialised
    // until the conversion succeeds, so its address is sent only then.
    bool bValid = pDay != NULL && fwdetail::RangeLimitToSystemTime(*pDay, sysTime);
    ::SendMessage(hWnd, MCM_SETTODAY, 0, bValid ? (LPARAM)&sysTime : 0);
}

// Asks for a day (MCM_GETTODAY, MCM_GETCURSEL) and stores it at midnight.
template <class TIME>
BOOL SendGetDay(HWND hWnd, UINT nMsg, TIME& rDay)
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    // On failure, as with MCM_GETCURSEL on a multiple-selection calendar, rDay keeps its former
    // value.
    if (!::SendMessage(hWnd, nMsg, 0, (LPARAM)&sysTime))
        return FALSE;
    // The time of day is dropped so that equal days compare equal: 14:30 on 3 May becomes 00:00 on
    // 3 May.
    sysTime.wHour = sysTime.wMinute = sysTime.wSecond = sysTime.wMilliseconds = 0;
    rDay = TIME(sysTime);
    return TRUE;
}

}  // namespace

void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime)
{
    // A reference cannot be NULL, so here it is an invalid date that gives the system's day back.
    SendSetToday(m_hWnd, &refDateTime);
}

void CMonthCalCtrl::SetToday(const CTime* pDateTime)
{
    SendSetToday(m_hWnd, pDateTime);
}

BOOL CMonthCalCtrl::GetToday(CTime& refTime) const
{
    return SendGetDay(m_hWnd, MCM_GETTODAY, refTime);
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const
{
    return SendGetDay(m_hWnd, MCM_GETTODAY, refDateTime);
}

BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const
{
    return SendGetDay(m_hWnd, MCM_GETCURSEL, refDateTime);
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const
{
    return SendGetDay(m_hWnd, MCM_GETCURSEL, refDateTime);
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime)
{
    SYSTEMTIME sysTime;
    // The message is sent only after a successful conversion, so FALSE means either an invalid
    // time or a refusal by the control. The inner call picks the SYSTEMTIME overload.
    return fwdetail::RangeLimitToSystemTime(refDateTime, sysTime) && SetCurSel(&sysTime);
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime)
{
    SYSTEMTIME sysTime;
    return fwdetail::RangeLimitToSystemTime(refDateTime, sysTime) && SetCurSel(&sysTime);
}

BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    return fwdetail::SendSetDateRange(m_hWnd, MCM_SETRANGE, pMinRange, pMaxRange);
}

DWORD CMonthCalCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    return fwdetail::SendGetDateRange(m_hWnd, MCM_GETRANGE, pMinRange, pMaxRange);
}

BOOL CMonthCalCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    return fwdetail::SendSetDateRange(m_hWnd, MCM_SETRANGE, pMinRange, pMaxRange);
}

DWORD CMonthCalCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const
{
    return fwdetail::SendGetDateRange(m_hWnd, MCM_GETRANGE, pMinRange, pMaxRange);
}
