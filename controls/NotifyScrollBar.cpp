// The scroll bar that notifies a chosen window.
#include "controls/NotifyScrollBar.h"

// Passes reflected scroll messages on to a chosen window through ForwardScroll. The window is not
// owned, so its handle is checked before each send.
IMPLEMENT_DYNAMIC(CNotifyScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CNotifyScrollBar, CScrollBar)
    ON_WM_HSCROLL_REFLECT()
    ON_WM_VSCROLL_REFLECT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CNotifyScrollBar::ForwardScroll(UINT nMessage, UINT nSBCode, UINT nPos)
{
    if (m_pNotifyWnd == NULL || m_pNotifyWnd->m_hWnd == NULL || !::IsWindow(m_pNotifyWnd->m_hWnd))
        return FALSE;
    ::SendMessage(m_pNotifyWnd->m_hWnd, nMessage, MAKEWPARAM(nSBCode, nPos), (LPARAM)m_hWnd);
    return TRUE;
}

void CNotifyScrollBar::HScroll(UINT nSBCode, UINT nPos)
{
    // The result is ignored: without a live target the notification is dropped.
    ForwardScroll(WM_HSCROLL, nSBCode, nPos);
}

void CNotifyScrollBar::VScroll(UINT nSBCode, UINT nPos)
{
    ForwardScroll(WM_VSCROLL, nSBCode, nPos);
}

void CNotifyScrollBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    Default();
    // Default has finished by now, including any scrolling tracked while the button was held.
    OnAfterLButtonDown(nFlags, point);
}

void CNotifyScrollBar::OnAfterLButtonDown(UINT, CPoint) {}
