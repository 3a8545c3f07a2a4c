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

const DWORD kDockBars[4][2] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

} // namespace

CDockBarEx::CDockBarEx() {}

CDockBarEx::~CDockBarEx() {}

int CDockBarEx::GapOf(CControlBar* pBar)
{
    if (pBar->IsKindOf(RUNTIME_CLASS(CToolBarEx)) && (pBar->GetStyle() & TBSTYLE_FLAT))
        return 0;
    return AfxBarCxBorder2();
}

// The framework dock bar's rows, with the gaps of GapOf.
CSize CDockBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();

    CSize sizeMax;
    if (!m_rectLayout.IsRectEmpty())
        sizeMax = m_rectLayout.Size();
    else
    {
        CRect rectFrame;
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->GetClientRect(&rectFrame);
        sizeMax = rectFrame.Size();
    }

    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pt(-cx2, -cy2);
    int nWidth = 0;
    int nRowGap = cx2;   // the gap of the row's last bar
    BOOL bWrapped = FALSE;

    for (int nPos = 0; nPos < (int)m_arrBars.GetSize(); nPos++)
    {
        CControlBar* pBar = GetDockedControlBar(nPos);
        void* pVoid = m_arrBars[nPos];

        if (pBar != NULL)
        {
            if (pBar->IsVisible())
            {
                DWORD dwMode = 0;
                if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
                    dwMode |= LM_HORZ | LM_MRUWIDTH;
                else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
                    dwMode |= LM_HORZ | LM_HORZDOCK;
                else
                    dwMode |= LM_VERTDOCK;
                CSize sizeBar = pBar->CalcDynamicLayout(-1, dwMode);
                CRect rect(pt, sizeBar);
                // flat extended toolbars lie edge to edge, other bars
                // overlap by the border
                const int nGap = GapOf(pBar);
                nRowGap = nGap;

                CRect rectBar;
                pBar->GetWindowRect(&rectBar);
                ScreenToClient(&rectBar);

                if (bHorz)
                {
                    // A bar keeps the place it was dragged to in its row.
                    if (rectBar.left > rect.left && !m_bFloating)
                        rect.OffsetRect(rectBar.left - rect.left, 0);
                    // Off the right end: right-justified.
                    if (rect.right > sizeMax.cx && !m_bFloating)
                    {
                        int x = rect.Width() - nGap;
                        x = std::max((int)(sizeMax.cx - x), (int)pt.x);
                        rect.OffsetRect(x - rect.left, 0);
                    }
                    if (bWrapped)
                    {
                        bWrapped = FALSE;
                        rect.OffsetRect(-(rect.left + cx2), 0);   // a new row starts at -2
                    }
                    else if (rect.left >= sizeMax.cx - nGap && nPos > 0 && m_arrBars[nPos - 1] != NULL)
                    {
                        // Entirely out of sight: wrapped into a new row.
                        m_arrBars.InsertAt(nPos, (void*)NULL);
                        pBar = NULL;
                        pVoid = NULL;
                        bWrapped = TRUE;
                    }
                    if (!bWrapped)
                    {
                        if (rect != rectBar)
                        {
                            if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                                pBar->m_pDockContext != NULL)
                                pBar->m_pDockContext->m_rectMRUDockPos = rect;
                            AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
                        }
                        pt.x = rect.left + sizeBar.cx - nGap;
                        nWidth = std::max(nWidth, (int)sizeBar.cy);
                    }
                }
                else
                {
                    if (rectBar.top > rect.top && !m_bFloating)
                        rect.OffsetRect(0, rectBar.top - rect.top);
                    if (rect.bottom > sizeMax.cy && !m_bFloating)
                    {
                        int y = rect.Height() - nGap;
                        y = std::max((int)(sizeMax.cy - y), (int)pt.y);
                        rect.OffsetRect(0, y - rect.top);
                    }
                    if (bWrapped)
                    {
                        bWrapped = FALSE;
                        rect.OffsetRect(0, -(rect.top + cy2));
                    }
                    else if (rect.top >= sizeMax.cy - nGap && nPos > 0 && m_arrBars[nPos - 1] != NULL)
                    {
                        m_arrBars.InsertAt(nPos, (void*)NULL);
                        pBar = NULL;
                        pVoid = NULL;
                        bWrapped = TRUE;
                    }
                    if (!bWrapped)
                    {
                        if (rect != rectBar)
                        {
                            if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                                pBar->m_pDockContext != NULL)
                                pBar->m_pDockContext->m_rectMRUDockPos = rect;
                            AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
                        }
                        pt.y = rect.top + sizeBar.cy - nGap;
                        nWidth = std::max(nWidth, (int)sizeBar.cx);
                    }
                }
            }
            if (!bWrapped && pBar != NULL)
                pBar->RecalcDelayShow(&layout);
        }
        if (pBar == NULL && pVoid == NULL && nWidth != 0)
        {
            // End of a row.
            if (bHorz)
            {
                pt.y += nWidth - nRowGap;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.x = -cx2;
            }
            else
            {
                pt.x += nWidth - nRowGap;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.y = -cy2;
            }
            nWidth = 0;
        }
    }

    if (!m_bLayoutQuery && layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);

    // The dock bar's own borders.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0)
        sizeFixed.cx += -rect.right + rect.left;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0)
        sizeFixed.cy += -rect.bottom + rect.top;
    return sizeFixed;
}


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
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    DrawBorders(&dc, rectWindow);
    dc.IntersectClipRect(rectWindow);
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
}

void CDockBarEx::OnPaint()
{
    // validated with nothing drawn: the erase gives the face colour
    CPaintDC dc(this);
}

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
