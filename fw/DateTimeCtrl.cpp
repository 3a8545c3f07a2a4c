// CDateTimeCtrl: times and limits as SYSTEMTIME, CTime and COleDateTime.
#include "fw/DateTimeCtrl.h"
#include "fw/DateRangeMessages.h"
#include "fw/CommCtrlInit.h"
#include "fw/Font.h"
#include "fw/MonthCalCtrl.h"

// Wraps the date picker window: each call becomes one DTM_ message, with SYSTEMTIME as the form
// that crosses to the control. The GetTime and SetTime overloads convert between it and CTime or
// COleDateTime, and carry "no date" as GDT_NONE. The range calls pass the window and message
// number to shared helpers. The window must exist before anything but Create is called.
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

CDateTimeCtrl::~CDateTimeCtrl()
{
    // Done here while the object is still a CDateTimeCtrl; in the base destructor its overrides
    // would no longer be reached.
    DestroyWindow();
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The picker's window class must be registered first, or creating a window of that class
    // fails.
    if (!AfxInitCommonControls(ICC_DATE_CLASSES))
        return FALSE;
    return CWnd::Create(DATETIMEPICK_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const
{
    // The control makes this window for each drop-down and destroys it on closing, so fetch it
    // again instead of keeping the result.
    return (CMonthCalCtrl*)CWnd::FromHandle((HWND)::SendMessage(m_hWnd, DTM_GETMONTHCAL, 0, 0));
}

CFont* CDateTimeCtrl::GetMonthCalFont() const
{
    return CFont::FromHandle((HFONT)::SendMessage(m_hWnd, DTM_GETMCFONT, 0, 0));
}

// A literal NULL for both limits is ambiguous with the CTime overload; cast one of them.
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    return fwdetail::SendSetDateRange(m_hWnd, DTM_SETRANGE, pMinRange, pMaxRange);
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    return fwdetail::SendGetDateRange(m_hWnd, DTM_GETRANGE, pMinRange, pMaxRange);
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    return fwdetail::SendSetDateRange(m_hWnd, DTM_SETRANGE, pMinRange, pMaxRange);
}

DWORD CDateTimeCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const
{
    return fwdetail::SendGetDateRange(m_hWnd, DTM_GETRANGE, pMinRange, pMaxRange);
}

// TRUE covers two cases, a date and "no date", so check the status of timeDest before using its
// value.
BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    LRESULT result = ::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&sysTime);
    if (result == GDT_VALID) {
        timeDest = COleDateTime(sysTime);
        return TRUE;
    }
    if (result == GDT_NONE) {
        timeDest.SetStatus(COleDateTime::null);
        return TRUE;
    }
    timeDest.SetStatus(COleDateTime::invalid);
    return FALSE;
}

// The result is a GDT_ code, not a truth value: GDT_VALID is 0. Unless it is returned, timeDest
// keeps its old value.
DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    DWORD dwResult = (DWORD)::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&sysTime);
    if (dwResult == GDT_VALID)
        timeDest = CTime(sysTime);
    return dwResult;
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    // Null must be tested before the valid check below, which would turn it into a failure instead
    // of clearing the date.
    if (timeNew.GetStatus() == COleDateTime::null)
        return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_NONE, (LPARAM)&sysTime);
    if (timeNew.GetStatus() != COleDateTime::valid || !timeNew.GetAsSystemTime(sysTime))
        return FALSE;
    return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&sysTime);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    if (pTimeNew == NULL)
        return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_NONE, (LPARAM)&sysTime);
    // A time that does not convert leaves the control as it was.
    if (!pTimeNew->GetAsSystemTime(sysTime))
        return FALSE;
    return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&sysTime);
}

BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME pTimeNew)
{
    if (pTimeNew != NULL)
        return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)pTimeNew);
    // Some versions read the structure even for GDT_NONE.
    SYSTEMTIME sysTime;
    memset(&sysTime, 0, sizeof(sysTime));
    return (BOOL)::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, GDT_NONE, (LPARAM)&sysTime);
}
