// The pane-sizing tracker of dialogs.
#include "controls/PaneSizeTracker.h"

#include <algorithm>

// Tracks a drag of the gap between two controls, from button press to release. The press takes the
// gap from GetTrackRect, captures the mouse and draws an inverted bar; moves erase and redraw it
// at a clamped position; the release sends the distance to the owner or another window. The
// control and owner pointers must be set before tracking and stay valid while it lasts.
CPaneSizeTracker::CPaneSizeTracker()
    : m_pFirst(NULL), m_pSecond(NULL), m_dwFlags(2), m_pOwner(NULL), m_bTracking(0), m_ptStart(-1, -1),
      m_ptLast(0, 0), m_nMarginX(0), m_nMarginY(0), m_hCursor(NULL), m_bOwnCursor(false), m_rcBar(0, 0, 0, 0)
{
    m_hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_PANE_SIZE_CURSOR));
    m_bOwnCursor = m_hCursor != NULL;
    // The system cursor is shared, so m_bOwnCursor stays false for it and the destructor leaves it
    // alone.
    if (m_hCursor == NULL)
        m_hCursor = ::LoadCursor(NULL, IDC_SIZEWE);
}

CPaneSizeTracker::~CPaneSizeTracker()
{
    if (m_bOwnCursor && m_hCursor != NULL)
        ::DestroyCursor(m_hCursor);
}

BOOL CPaneSizeTracker::GetTrackRect(CRect& rect)
{
    if (m_pFirst == NULL || m_pSecond == NULL || m_pOwner == NULL || m_pFirst->m_hWnd == NULL
        || m_pSecond->m_hWnd == NULL || m_pOwner->m_hWnd == NULL)
        return FALSE;
    CRect rc1, rc2;
    m_pFirst->GetWindowRect(rc1);
    m_pSecond->GetWindowRect(rc2);
    m_pOwner->ScreenToClient(rc1);
    m_pOwner->ScreenToClient(rc2);
    if (IsVertical())
    {
        rect.SetRect(rc1.right, rc1.top, rc2.left, rc1.bottom);
        // Besides the rectangle, each call refreshes the margins that Clamp relies on.
        m_nMarginX = rc2.left - rc1.right;
        m_nMarginY = rc1.Height();
        return TRUE;
    }
    rect.SetRect(rc1.left, rc1.bottom, rc1.right, rc2.top);
    m_nMarginX = rc1.Width();
    m_nMarginY = rc2.top - rc1.bottom;
    return rc1.bottom < rc2.top;
}

CPoint CPaneSizeTracker::Clamp(CPoint point) const
{
    // With a client width of 400 and a gap of 6, x is kept between 12 and 388.
    CRect rcClient;
    m_pOwner->GetClientRect(rcClient);
    if (IsVertical())
        point.x = std::max((int)rcClient.left + 2 * m_nMarginX, std::min((int)point.x, (int)rcClient.right - 2 * m_nMarginX));
    else
        point.y = std::max((int)rcClient.top + 2 * m_nMarginY, std::min((int)point.y, (int)rcClient.bottom - 2 * m_nMarginY));
    return point;
}

int CPaneSizeTracker::OnLButtonDown(UINT, CPoint point)
{
    CRect rc;
    if (!GetTrackRect(rc) || !rc.PtInRect(point))
        return 0;
    // Capture keeps the moves and the release coming to the owner when the pointer leaves it.
    m_pOwner->SetCapture();
    ::SetCursor(m_hCursor);
    m_bTracking = 1;
    m_ptStart = m_ptLast = point;
    m_rcBar = rc;
    DrawTracker(m_rcBar);
    return 1;
}

int CPaneSizeTracker::OnMouseMove(UINT, CPoint point)
{
    CRect rc;
    if (GetTrackRect(rc) && rc.PtInRect(point))
        ::SetCursor(m_hCursor);
    if (!m_bTracking || point == m_ptLast)
        return 0;
    point = Clamp(point);
    // Drawing inverts the pixels, so a second draw at the old place restores them before the bar
    // moves.
    DrawTracker(m_rcBar);
    if (IsVertical())
        m_rcBar.OffsetRect(point.x - m_ptLast.x, 0);
    else
        m_rcBar.OffsetRect(0, point.y - m_ptLast.y);
    DrawTracker(m_rcBar);
    // The clamped point is kept, so the bar's next offset starts from where it really stands.
    m_ptLast = point;
    return 1;
}

int CPaneSizeTracker::OnLButtonUp(UINT, CPoint point, CWnd* pNotify)
{
    if (!m_bTracking)
        return 0;
    point = Clamp(point);
    // Measured from the press, not from the last move; a press at x 100 released at 130 gives 30,
    // and a move to the left gives a negative value.
    const int nDistance = IsVertical() ? point.x - m_ptStart.x : point.y - m_ptStart.y;
    if (nDistance != 0)
    {
        CWnd* pTarget = pNotify != NULL ? pNotify : m_pOwner;
        // Sent rather than posted: the receiver has handled the move before the bar's area is
        // invalidated.
        pTarget->SendMessage(PANESIZE_MOVED, IsVertical() ? 1 : 0, (LPARAM)nDistance);
    }
    m_pOwner->InvalidateRect(m_rcBar);
    ::ReleaseCapture();
    m_ptStart = CPoint(-1, -1);
    m_bTracking = 0;
    // Differs from the 0 given when no drag was running, even if the distance was zero.
    return -1;
}

void CPaneSizeTracker::DrawTracker(const CRect& rect)
{
    if (m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    CClientDC dc(m_pOwner);
    CBrush brush;
    brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    CBrush* pOldBrush = dc.SelectObject(&brush);
    const int nOldRop = dc.SetROP2(R2_NOTXORPEN);
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldBrush);
}

void CPaneSizeTracker::MoveControl(CWnd* pControl, int nDistance, int nPart, bool bAlongX)
{
    if (pControl == NULL || pControl->m_hWnd == NULL)
        return;
    CRect rc;
    pControl->GetWindowRect(rc);
    CWnd* pParent = pControl->GetParent();
    // MoveWindow expects the parent's client coordinates for a child.
    if (pParent != NULL)
        pParent->ScreenToClient(rc);
    if (bAlongX)
    {
        // A distance of 10 widens the control by 10 for part 1, narrows it by 10 for part 0 and
        // shifts it unchanged for part 2.
        if (nPart == 1 || nPart == 2)
            rc.right += nDistance;
        if (nPart == 0 || nPart == 2)
            rc.left += nDistance;
    }
    else
    {
        if (nPart == 1 || nPart == 2)
            rc.bottom += nDistance;
        if (nPart == 0 || nPart == 2)
            rc.top += nDistance;
    }
    pControl->MoveWindow(rc, TRUE);
}
