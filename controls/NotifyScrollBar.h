// CNotifyScrollBar: a scroll bar whose scroll notifications go to a chosen
// window instead of its parent. A parent with the framework's default
// scroll handling reflects them to the bar, which sends them on; a parent
// with scroll handlers of its own hands the bar's WM_HSCROLL and WM_VSCROLL
// to the bar's ForwardScroll. Without a chosen window the bar scrolls but
// reports nothing.
#pragma once
#include "fw/afxwin.h"

class CNotifyScrollBar : public CScrollBar
{
    DECLARE_DYNAMIC(CNotifyScrollBar)
public:
    CNotifyScrollBar() : m_pNotifyWnd(NULL) {}

    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    CWnd* GetNotifyWnd() const { return m_pNotifyWnd; }
    // Sends the notification to the chosen window (with this bar's window
    // as the control); FALSE when no live window is chosen.
    BOOL ForwardScroll(UINT nMessage, UINT nSBCode, UINT nPos);

protected:
    // Runs after the bar's own left-button handling; nothing here.
    virtual void OnAfterLButtonDown(UINT nFlags, CPoint point);

    afx_msg void HScroll(UINT nSBCode, UINT nPos);
    afx_msg void VScroll(UINT nSBCode, UINT nPos);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pNotifyWnd;
};
