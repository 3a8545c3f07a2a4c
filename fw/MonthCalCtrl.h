// CMonthCalCtrl: the month calendar common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/Time.h"
#include "fw/OleDateTime.h"

// Holds no data of its own: the settings live in the control, and the members reach them by
// messages to m_hWnd, so they have an effect only once the window is created. The CTime and
// COleDateTime overloads convert, while the SYSTEMTIME ones pass the caller's structure straight
// on.
class CMonthCalCtrl : public CWnd
{
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl() {}
    virtual ~CMonthCalCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // At pt, sized to show one month.
    virtual BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);

    // The answer is a size for one month, not a place on the parent; SizeMinReq uses only its
    // width and height.
    BOOL GetMinReqRect(RECT* pRect) const
    {
        return (BOOL)::SendMessage(m_hWnd, MCM_GETMINREQRECT, 0, (LPARAM)pRect);
    }
    BOOL SizeMinReq(BOOL bRepaint = TRUE);
    // The number of months one click on a scroll button moves by; 0 goes back to the control's
    // default. Returns the former delta.
    int SetMonthDelta(int iDelta) { return (int)::SendMessage(m_hWnd, MCM_SETMONTHDELTA, iDelta, 0); }
    int GetMonthDelta() const { return (int)::SendMessage(m_hWnd, MCM_GETMONTHDELTA, 0, 0); }
    // iDay: 0 Monday .. 6 Sunday.
    BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = NULL);
    // *pbLocal becomes TRUE when the first day is the one of the user's locale.
    int GetFirstDayOfWeek(BOOL* pbLocal = NULL) const;
    COLORREF GetColor(int nRegion) const
    {
        return (COLORREF)::SendMessage(m_hWnd, MCM_GETCOLOR, nRegion, 0);
    }
    // Returns the region's former colour, or -1 on failure. nRegion is one of the MCSC_ values.
    COLORREF SetColor(int nRegion, COLORREF ref)
    {
        return (COLORREF)::SendMessage(m_hWnd, MCM_SETCOLOR, nRegion, ref);
    }
    int GetMaxSelCount() const { return (int)::SendMessage(m_hWnd, MCM_GETMAXSELCOUNT, 0, 0); }
    // Counted in days. The control refuses this unless it has the MCS_MULTISELECT style.
    BOOL SetMaxSelCount(int nMax) { return (BOOL)::SendMessage(m_hWnd, MCM_SETMAXSELCOUNT, nMax, 0); }

    void SetToday(const COleDateTime& refDateTime);
    void SetToday(const CTime* pDateTime);
    // NULL makes the control follow the system's date again.
    void SetToday(const LPSYSTEMTIME pDateTime) { ::SendMessage(m_hWnd, MCM_SETTODAY, 0, (LPARAM)pDateTime); }
    BOOL GetToday(CTime& refTime) const;
    BOOL GetToday(COleDateTime& refDateTime) const;
    // Unlike the CTime and COleDateTime overloads, this one does not clear the time fields.
    BOOL GetToday(LPSYSTEMTIME pDateTime) const
    {
        return (BOOL)::SendMessage(m_hWnd, MCM_GETTODAY, 0, (LPARAM)pDateTime);
    }

    // Single-selection calendars.
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const
    {
        return (BOOL)::SendMessage(m_hWnd, MCM_GETCURSEL, 0, (LPARAM)pDateTime);
    }
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL SetCurSel(const LPSYSTEMTIME pDateTime)
    {
        return (BOOL)::SendMessage(m_hWnd, MCM_SETCURSEL, 0, (LPARAM)pDateTime);
    }

    // Limits, as CDateTimeCtrl.
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;

    // The caller fills in cbSize and the point, in client coordinates, before the call.
    DWORD HitTest(PMCHITTESTINFO pMCHitTest)
    {
        return (DWORD)::SendMessage(m_hWnd, MCM_HITTEST, 0, (LPARAM)pMCHitTest);
    }
    // Needs the MCS_DAYSTATE style and one entry for each month on display, partly shown ones
    // included. Bit 0 stands for day 1, so 0x10 makes the 5th bold.
    BOOL SetDayState(int nMonths, LPMONTHDAYSTATE pStates)
    {
        return (BOOL)::SendMessage(m_hWnd, MCM_SETDAYSTATE, nMonths, (LPARAM)pStates);
    }
};
