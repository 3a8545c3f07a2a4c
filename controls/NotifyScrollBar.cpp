// The scroll bar that notifies a chosen window.
#include "controls/NotifyScrollBar.h"

IMPLEMENT_DYNAMIC(CNotifyScrollBar, CScrollBar)

BOOL CNotifyScrollBar::ForwardScroll(UINT nMessage, UINT nSBCode, UINT nPos)
{
    if (m_pNotifyWnd == NULL || m_pNotifyWnd->m_hWnd == NULL || !::IsWindow(m_pNotifyWnd->m_hWnd))
        return FALSE;
    ::SendMessage(m_pNotifyWnd->m_hWnd, nMessage, MAKEWPARAM(nSBCode, nPos), (LPARAM)m_hWnd);
    return TRUE;
}
