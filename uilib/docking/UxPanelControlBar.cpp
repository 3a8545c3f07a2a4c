// The panel bar: one hosted child window and its margins.
#include "uilib/docking/UxPanelControlBar.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

IMPLEMENT_DYNCREATE(CUxPanelControlBar, CUxToolControlBar)

CUxPanelControlBar::CUxPanelControlBar() : m_rcMargins(5, 5, 5, 5)
{
    m_bPaletteMode = 1;   // never a chevron
}

CUxPanelControlBar::~CUxPanelControlBar() {}

// Takes the first child's outer size, its borders included. Without a window or a child the result
// is (0, 0), so the margins alone remain.
void CUxPanelControlBar::GetChildSize(CSize* pSize)
{
    *pSize = CSize(0, 0);
    CWnd* pChild = GetSafeHwnd() != NULL ? GetWindow(GW_CHILD) : NULL;
    if (pChild == NULL || !::IsWindow(pChild->GetSafeHwnd()))
        return;
    CRect rc;
    pChild->GetWindowRect(&rc);
    *pSize = rc.Size();
}

// Child plus margins, whatever the kind: with the default margins of 5, a 100 x 50 child gives 110
// x 60 and no child gives 10 x 10.
void CUxPanelControlBar::CalcPanelSize(CSize* pSize, int)
{
    CSize size;
    GetChildSize(&size);
    pSize->cx = size.cx + m_rcMargins.left + m_rcMargins.right;
    pSize->cy = size.cy + m_rcMargins.top + m_rcMargins.bottom;
}

// Layout and minimum sizes both take their figure from here, so the smallest size of the panel is
// also its natural one.
void CUxPanelControlBar::GetDesiredSize(CSize* pSize, int nKind)
{
    CalcPanelSize(pSize, nKind);
}

// Computes the size for the present docking state and stores it in the matching member, so a call
// is more than a query. The mode argument has no influence. Docked horizontally with an 8-pixel
// gripper at the side, a 100 x 50 child gives (10, 2) + (110, 60) = (120, 62).
CSize CUxPanelControlBar::CalcPanelLayout(DWORD)
{
    CSize size(0, 0);
    if (!IsFloating())
    {
        size = CSize(2, 2);
        BOOL bCaptionAtTop = FALSE;
        if (QueryGripper(&bCaptionAtTop, NULL))
        {
            if (bCaptionAtTop)
                size.cy = m_rcGripper.Height() + 2;
            else
                size.cx = m_rcGripper.Width() + 2;
        }
    }
    CSize desired;
    if (m_pDockSite != NULL && IsDockedHorizontally())
    {
        GetDesiredSize(&desired, KIND_HORZ);
        size += desired;
        m_sizeDockedH = size;
        m_nNcExtraWidth = size.cx;
    }
    else if (m_pDockSite != NULL && IsDockedVertically())
    {
        GetDesiredSize(&desired, KIND_VERT);
        size += desired;
        m_sizeDockedV = size;
        m_nNcExtraHeight = size.cy;
    }
    else if (m_pDockSite != NULL && IsFloating())
    {
        GetDesiredSize(&desired, KIND_FLOATING);
        size += desired;
        m_sizeFloated = size;
    }
    else
        size += CSize(20, 20);
    // Without a dock site the child is not measured: a horizontal bar that has no gripper gets 2 +
    // 20 = 22 across and 22 + 4 = 26 down.
    if (m_pDockSite == NULL)
    {
        if (m_dwStyle & CBRS_ORIENT_HORZ)
            size.cy += 4;
        else
            size.cx += 4;
    }
    return size;
}

CSize CUxPanelControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = bStretch ? LM_STRETCH : 0;
    if (bHorz)
        dwMode |= LM_HORZ;
    const CSize size = CalcPanelLayout(dwMode);
    // The non-client area depends on the state just computed, so it is refreshed afterwards, and
    // that needs a window.
    if (GetSafeHwnd() != NULL)
        RecalcNcArea();
    return size;
}

CSize CUxPanelControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A plain docked query takes the fixed path and so also refreshes the non-client area; the
    // other modes just compute and store the size.
    if (nLength == -1 && (dwMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcPanelLayout(dwMode);
}

int CUxPanelControlBar::GetMinWidth()
{
    CSize size;
    GetDesiredSize(&size, KIND_HORZ);
    return size.cx;
}

int CUxPanelControlBar::GetMinHeight()
{
    CSize size;
    GetDesiredSize(&size, KIND_VERT);
    return size.cy;
}

CSize CUxPanelControlBar::GetMinFloatingSize()
{
    CSize size;
    GetDesiredSize(&size, KIND_FLOATING);
    return size;
}

CSize CUxPanelControlBar::GetMinSize(bool bHorz)
{
    CSize size;
    GetDesiredSize(&size, bHorz ? KIND_HORZ : KIND_VERT);
    return size;
}

// Moves the child to the margin corner but keeps its size, so a larger bar leaves empty space
// beside it. A child already in place is left alone, which saves a repaint on each size message.
void CUxPanelControlBar::RepositionChild(bool bRepaint)
{
    CWnd* pChild = GetSafeHwnd() != NULL ? GetWindow(GW_CHILD) : NULL;
    if (pChild == NULL)
        return;
    CRect rcClient, rcChild;
    GetClientRect(&rcClient);
    pChild->GetWindowRect(&rcChild);
    // Both corners must be in client coordinates before they are compared.
    ScreenToClient(&rcChild);
    const CPoint pt(rcClient.left + m_rcMargins.left, rcClient.top + m_rcMargins.top);
    if (rcChild.TopLeft() == pt)
        return;
    pChild->MoveWindow(pt.x, pt.y, rcChild.Width(), rcChild.Height(), bRepaint ? TRUE : FALSE);
}

void CUxPanelControlBar::Paint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CDC* pDC = CDC::FromHandle(hDC);
    CRect rc;
    GetClientRect(&rc);
    // The child draws itself; cutting its area out keeps the background from flickering over it.
    if (GetWindow(GW_CHILD) != NULL)
        CUxPaintManager::ExcludeChildAreas(hDC, m_hWnd);
    {
        // The block ends the buffer's life while the clip region is still set and before EndPaint
        // gives the DC back.
        CUxBufferedDC dc(pDC, &rc);
        CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
        bool bPainted = false;
        if (pm != NULL && pm->HasDockerBackground(this, 0))
            bPainted = pm->PaintDockerBackground(dc, this, 0);
        // The plain fill is the fallback when the paint manager has no docker background or did
        // not paint it. With no manager installed, nothing is filled.
        if (!bPainted && pm != NULL)
            dc.FillSolidRect(&rc, pm->GetColor(1000));
    }
    ::SelectClipRgn(hDC, NULL);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CUxPanelControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_SIZE:
    {
        // The base class goes first, so the child is placed against the client area as it stands
        // after the change.
        const LRESULT r = CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
        RepositionChild(true);
        return r;
    }
    case WM_WINDOWPOSCHANGED:
    {
        const LRESULT r = CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
        RepositionChild(true);
        return r;
    }
    case WM_SETFOCUS:
    {
        const LRESULT r = CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
        // The panel does not keep the focus: it hands it on to the child, if there is one.
        if (CWnd* pChild = GetWindow(GW_CHILD))
            pChild->SetFocus();
        return r;
    }
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CUxToolControlBar::WindowProc(nMsg, wParam, lParam);
    }
}
