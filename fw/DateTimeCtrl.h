// CDateTimeCtrl: the date and time picker common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/Time.h"
#include "fw/OleDateTime.h"

class CFont;
class CMonthCalCtrl;

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() {}
    virtual ~CDateTimeCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // iColor: MCSC_BACKGROUND, MCSC_TEXT, MCSC_TITLEBK, ...
    COLORREF GetMonthCalColor(int iColor) const
    {
        return (COLORREF)::SendMessage(m_hWnd, DTM_GETMCCOLOR, iColor, 0);
    }
    COLORREF SetMonthCalColor(int iColor, COLORREF ref)
    {
        return (COLORREF)::SendMessage(m_hWnd, DTM_SETMCCOLOR, iColor, ref);
    }
    // "yyyy'-'MM'-'dd" and the like; NULL goes back to the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat)
    {
        return (BOOL)::SendMessage(m_hWnd, DTM_SETFORMAT, 0, (LPARAM)pstrFormat);
    }
    // The drop-down calendar while it is shown, else NULL.
    CMonthCalCtrl* GetMonthCalCtrl() const;
    CFont* GetMonthCalFont() const;
    void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE)
    {
        ::SendMessage(m_hWnd, DTM_SETMCFONT, (WPARAM)hFont, MAKELPARAM(bRedraw, 0));
    }

    // Limits: a NULL pointer (or a null time) means no limit on that side.
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;

    // GetTime: the COleDateTime is null when the control shows no date
    // (DTS_SHOWNONE unchecked); the others return GDT_VALID or GDT_NONE.
    BOOL GetTime(COleDateTime& timeDest) const;
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const
    {
        return (DWORD)::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)pTimeDest);
    }
    // A NULL pointer or a null time clears the date (DTS_SHOWNONE).
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(LPSYSTEMTIME pTimeNew = NULL);
};
