// Entering and leaving of a window by the mouse.
#include "controls/HoverTracker.h"

void CHoverTracker::ApplyOptions()
{
    if (m_hOwner == NULL)
        return;
    if (m_nOptions & HOVER_REPAINT)
        ::InvalidateRect(m_hOwner, NULL, FALSE);
    // Nothing moves or resizes; the flag alone makes Windows send WM_NCCALCSIZE to the owner.
    if (m_nOptions & HOVER_FRAMECHANGE)
        ::SetWindowPos(m_hOwner, NULL, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void CHoverTracker::RequestLeave(HWND hWnd, bool bCancel)
{
    TRACKMOUSEEVENT tme;
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_LEAVE | (bCancel ? TME_CANCEL : 0);
    tme.hwndTrack = hWnd;
    tme.dwHoverTime = 0;
    ::TrackMouseEvent(&tme);
}

// Windows drops a leave request once it has sent WM_MOUSELEAVE, so every new hover asks again. A
// move in another window during a hover only transfers the request and reports no new start.
bool CHoverTracker::OnMouseMove(HWND hWnd)
{
    if (hWnd == NULL)
        hWnd = m_hOwner;
    if (!m_bHover)
    {
        m_bHover = 1;
        ApplyOptions();
        RequestLeave(hWnd, false);
        m_hTracked = hWnd;
        return true;
    }
    if (hWnd != m_hTracked)
    {
        if (m_hTracked != NULL)
            RequestLeave(m_hTracked, true);
        RequestLeave(hWnd, false);
        m_hTracked = hWnd;
    }
    return false;
}

bool CHoverTracker::OnMouseLeave(HWND hWnd)
{
    if (hWnd == NULL)
        hWnd = m_hOwner;
    // A leave from a window that is no longer tracked must not end the hover that has passed to
    // another one.
    if (hWnd != m_hTracked)
        return false;
    m_bHover = 0;
    ApplyOptions();
    return true;
}
