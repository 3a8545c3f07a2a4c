// CDockBarEx.
#include "controls/DockBarEx.h"
#include "fw/WindowDC.h"
#include "fw/PaintDC.h"
#include "controls/ToolBarEx.h"

IMPLEMENT_DYNAMIC(CDockBarEx, CDockBar)

BEGIN_MESSAGE_MAP(CDockBarEx, CDockBar)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Each row pairs a dock bar's window ID with its style. EnableDockingEx creates missing bars in
// this order, and the framework's layout gives earlier bars priority for the frame's space.
const DWORD kDockBars[4][2] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

} // namespace

CDockBarEx::CDockBarEx() {}

CDockBarEx::~CDockBarEx() {}

int CDockBarEx::GetBarOverlap(CControlBar* pBar, BOOL bHorz) const
{
    // flat extended toolbars lie edge to edge, other bars overlap by the
    // border
    if (pBar->IsKindOf(RUNTIME_CLASS(CToolBarEx)) && (pBar->GetStyle() & TBSTYLE_FLAT))
        return 0;
    return CDockBar::GetBarOverlap(pBar, bHorz);
}

// The left and top lines are drawn from 0, not from rect.left or rect.top, so rect must start at
// the origin. On return rect is reduced by the borders handled, which OnNcPaint relies on.
void CDockBarEx::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    const BOOL bSide = (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
    if (bSide)
        dwStyle &= ~CBRS_BORDER_BOTTOM;   // keeps its bottom edge

    // the framework's lines, every one in the face colour
    if (dwStyle & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(0, rect.top, 2 * cx, rect.Height(), crFace);
    if (dwStyle & CBRS_BORDER_TOP)
        pDC->FillSolidRect(0, 0, rect.right, 2 * cy, crFace);
    if (dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rect.right - 2 * cx, rect.top, 2 * cx, rect.Height(), crFace);
    if (dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(0, rect.bottom - 2 * cy, rect.right, 2 * cy, crFace);

    // the top and bottom dock bars keep their shadow lines
    if (dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
    {
        // Painted after the face lines so that it covers their outer half. With cy = 1 and a rect
        // of height 30, a bottom border fills rows 28 and 29 with the face colour, turns row 29
        // into shadow and leaves rect.bottom at 28.
        if (dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(0, 0, rect.right, cy, crShadow);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(0, rect.bottom - cy, rect.right, cy, crShadow);
    }

    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += 2 * cx;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += 2 * cy;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 2 * cx;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2 * cy;
}

void CDockBarEx::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(rectClient);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    // A window DC has its origin at the window's corner, so both rectangles are moved there: a
    // window corner at (-2,-2) in client coordinates puts the client area at (2,2). The client
    // rectangle goes first because the second shift resets the offsets it needs.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(&dc, rectWindow);
    // Clipping to what DrawBorders left over keeps the erase from painting over the border lines.
    dc.IntersectClipRect(rectWindow);
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
}

void CDockBarEx::OnPaint()
{
    // validated with nothing drawn: the erase gives the face colour
    CPaintDC dc(this);
}

// Asks the system's default directly and so bypasses the handlers of the base classes, as the two
// handlers below do.
UINT CDockBarEx::OnNcHitTest(CPoint point)
{
    return (UINT)::DefWindowProc(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
}

void CDockBarEx::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    ::DefWindowProc(m_hWnd, WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(point.x, point.y));
}

void CDockBarEx::OnClose()
{
    ::DefWindowProc(m_hWnd, WM_CLOSE, 0, 0);
}

void EnableDockingEx(CFrameWnd* pFrame, DWORD dwDockStyle)
{
    // The framework first makes its ordinary dock bars, which the loop then swaps. On a repeated
    // call a side that already has a CDockBarEx is skipped.
    pFrame->EnableDocking(dwDockStyle);
    for (const auto& side : kDockBars)
    {
        if (!(side[1] & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        CDockBar* pOld = (CDockBar*)pFrame->GetControlBar(side[0]);
        if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CDockBarEx)))
            continue;
        if (pOld != NULL)
        {
            // The old bar leaves the frame's list before it is destroyed, so the frame keeps no
            // pointer to it. Auto-delete is switched off because DestroyWindow would otherwise
            // delete the object itself; a bar that had it on is then deleted explicitly.
            pFrame->RemoveControlBar(pOld);
            const BOOL bAutoDelete = pOld->m_bAutoDelete;
            pOld->m_bAutoDelete = FALSE;
            pOld->DestroyWindow();
            if (bAutoDelete)
                delete pOld;
        }
        CDockBarEx* pDock = new CDockBarEx;
        if (!pDock->Create(pFrame, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side[1], side[0]))
        {
            delete pDock;
            AfxThrowResourceException();
        }
    }
}
