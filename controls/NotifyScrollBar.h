// CNotifyScrollBar: a scroll bar whose scroll notifications go to a chosen
// window instead of its parent. The parent hands a bar's WM_HSCROLL and
// WM_VSCROLL to the bar's ForwardScroll.
#pragma once
#include "fw/afxwin.h"

class CNotifyScrollBar : public CScrollBar
{
    DECLARE_DYNAMIC(CNotifyScrollBar)
public:
    CNotifyScrollBar() : m_pNotifyWnd(NULL) {}

    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    CWnd* GetNotifyWnd() const { return m_pNotifyWnd; }
    // Sends the notification to the chosen window (with this bar as the
    // control); FALSE when no live window is chosen.
    BOOL ForwardScroll(UINT nMessage, UINT nSBCode, UINT nPos);

private:
    CWnd* m_pNotifyWnd;
};
