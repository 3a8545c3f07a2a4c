// CMonthCalCtrl: creation, days and limits in the framework's time types.
#include "fw/MonthCalCtrl.h"
#include "fw/DateRangeMessages.h"
#include "fw/CommCtrlInit.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

CMonthCalCtrl::~CMonthCalCtrl()
{
    DestroyWindow();
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!AfxInitCommonControls(ICC_DATE_CLASSES))
        return FALSE;
    return CWnd::Create(MONTHCAL_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID)
{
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
    UINT nFlags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE;
    if (!bRepaint)
        nFlags |= SWP_NOREDRAW;
    return ::SetWindowPos(m_hWnd, NULL, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                          nFlags);
}

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld)
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, MCM_SETFIRSTDAYOFWEEK, 0, iDay);
    if (lpnOld != NULL)
        *lpnOld = (int)LOWORD(dw);
    return (BOOL)HIWORD(dw);
}

int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const
{
    DWORD dw = (DWORD)::SendMessage(m_hWnd, MCM_GETFIRSTDAYOFWEEK, 0, 0);
    if (pbLocal != NULL)
        *pbLocal = !HIWORD(dw);   // a non-zero high word: differs from the locale
    return (int)LOWORD(dw);
}

void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime)
{
    SYSTEMTIME sysTime;
    if (refDateTime.GetStatus() == COleDateTime::valid && refDateTime.GetAsSystemTime(sysTime))
        ::SendMessage(m_hWnd, MCM_SETTODAY, 0, (LPARAM)&sysTime);
    else
        ::SendMessage(m_hWnd, MCM_SETTODAY, 0, 0);
}

void CMonthCalCtrl::SetToday(const CTime* pDateTime)
{
    SYSTEMTIME sysTime;
    if (pDateTime != NULL && pDateTime->GetAsSystemTime(sysTime))
        ::SendMessage(m_hWnd, MCM_SETTODAY, 0, (LPARAM)&sysTime);
    else
        ::SendMessage(m_hWnd, MCM_SETTODAY, 0, 0);
}

BOOL CMonthCalCtrl::GetToday(CTime& refTime) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (!GetToday(&sysTime))
        return FALSE;
    sysTime.wHour = sysTime.wMinute = sysTime.wSecond = sysTime.wMilliseconds = 0;
    refTime = CTime(sysTime);
    return TRUE;
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (!GetToday(&sysTime))
        return FALSE;
    sysTime.wHour = sysTime.wMinute = sysTime.wSecond = sysTime.wMilliseconds = 0;
    refDateTime = COleDateTime(sysTime);
    return TRUE;
}

BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (!GetCurSel(&sysTime))
        return FALSE;
    sysTime.wHour = sysTime.wMinute = sysTime.wSecond = sysTime.wMilliseconds = 0;
    refDateTime = CTime(sysTime);
    return TRUE;
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (!GetCurSel(&sysTime))
        return FALSE;
    sysTime.wHour = sysTime.wMinute = sysTime.wSecond = sysTime.wMilliseconds = 0;
    refDateTime = COleDateTime(sysTime);
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime)
{
    SYSTEMTIME sysTime;
    if (refDateTime.GetStatus() != COleDateTime::valid || !refDateTime.GetAsSystemTime(sysTime))
        return FALSE;
    return SetCurSel(&sysTime);
}

BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime)
{
    SYSTEMTIME sysTime;
    if (!refDateTime.GetAsSystemTime(sysTime))
        return FALSE;
    return SetCurSel(&sysTime);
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
