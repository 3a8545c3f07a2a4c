// CProgressCtrl: the progress bar common control.
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>

// Thin wrapper over the control's messages: the object keeps no copy of range, position or step,
// so each call asks or tells the window itself.
class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    // Makes no window; Create or CreateEx must succeed before the other calls have a control to
    // talk to.
    CProgressCtrl() {}
    virtual ~CProgressCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Both limits are packed into one LPARAM as 16-bit halves; a limit above 32767 needs
    // SetRange32.
    void SetRange(short nLower, short nUpper)
    {
        ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
    }
    void SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper);
    int GetPos() { return (int)::SendMessage(m_hWnd, PBM_GETPOS, 0, 0); }
    // Each returns the previous position.
    int SetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_SETPOS, nPos, 0); }
    // Moves relative to the present position: at 30, a call with 5 goes to 35 and returns 30.
    int OffsetPos(int nPos) { return (int)::SendMessage(m_hWnd, PBM_DELTAPOS, nPos, 0); }
    int SetStep(int nStep) { return (int)::SendMessage(m_hWnd, PBM_SETSTEP, nStep, 0); }
    int StepIt() { return (int)::SendMessage(m_hWnd, PBM_STEPIT, 0, 0); }
    COLORREF SetBkColor(COLORREF clrNew) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBKCOLOR, 0, clrNew); }
    COLORREF SetBarColor(COLORREF clrBar) { return (COLORREF)::SendMessage(m_hWnd, PBM_SETBARCOLOR, 0, clrBar); }
};
