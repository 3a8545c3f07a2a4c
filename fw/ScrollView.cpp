// CScrollView.
#include "fw/ScrollView.h"
#include "fw/DC.h"
#include "fw/Brush.h"
#include "fw/ScrollBar.h"
#include "fw/Exception.h"

// Scrolls a view over an area larger than its window. SetScrollSizes turns logical sizes into
// pixels, and UpdateBars derives from them and the client size which bars to show and their
// ranges. The scroll position is kept in the bars themselves, in pixels; bar messages and the
// wheel end in OnScrollBy, which limits the move and shifts the window. OnPrepareDC then turns
// that position into a viewport origin, so drawing code works in logical units. A mapping mode of
// 0 means no sizes are set yet, and MM_SCALETOFIT stretches the area instead of scrolling it.
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = { 0, 0 };

namespace {

// Logical to device units of a mapping mode (the screen's resolution).
void LogicalToDevice(int nMapMode, LPPOINT lpPoints, int nCount)
{
    // The conversion needs a DC with the mode set, so a screen DC is borrowed for the call and
    // released again. The points are overwritten in place.
    HDC hDC = ::GetDC(NULL);
    ::SetMapMode(hDC, nMapMode);
    ::LPtoDP(hDC, lpPoints, nCount);
    ::ReleaseDC(NULL, hDC);
}

void DeviceToLogical(int nMapMode, LPPOINT lpPoints, int nCount)
{
    HDC hDC = ::GetDC(NULL);
    ::SetMapMode(hDC, nMapMode);
    ::DPtoLP(hDC, lpPoints, nCount);
    ::ReleaseDC(NULL, hDC);
}

int MouseScrollLines()
{
    // The preset 3 stays in force if the system call fails. WHEEL_PAGESCROLL does not fit an int,
    // so the caller casts the constant the same way before comparing.
    UINT nLines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    return (int)nLines;
}

} // namespace

// Mode 0 keeps OnSize from touching the bars and ScrollToPosition from scrolling until one of the
// two size setters has run.
CScrollView::CScrollView()
    : m_nMapMode(0), m_totalLog(0, 0), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0),
      m_bCenter(FALSE), m_bInsideUpdate(FALSE)
{
}

CScrollView::~CScrollView()
{
}

// --- Sizes ------------------------------------------------------------------

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine)
{
    // Checked before a member is written, so a throw leaves the view as it was. The two scalable
    // modes have no fixed ratio between units and pixels, and negative values are kept for
    // MM_SCALETOFIT.
    if (nMapMode <= 0 || nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC ||
        sizeTotal.cx < 0 || sizeTotal.cy < 0)
        AfxThrowInvalidArgException();

    int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;

    // Sizes are points here: (cx, cy) converted as a point from the origin.
    POINT pts[3] = { { sizeTotal.cx, sizeTotal.cy }, { sizePage.cx, sizePage.cy },
                     { sizeLine.cx, sizeLine.cy } };
    LogicalToDevice(m_nMapMode, pts, 3);
    // In mapping modes whose y axis points up, a positive height converts to a negative pixel
    // value. A size that converts to (96, -96) is stored as 96 by 96.
    m_totalDev = CSize(pts[0].x, pts[0].y < 0 ? -pts[0].y : pts[0].y);
    m_pageDev = CSize(pts[1].x, pts[1].y < 0 ? -pts[1].y : pts[1].y);
    m_lineDev = CSize(pts[2].x, pts[2].y < 0 ? -pts[2].y : pts[2].y);

    // Zero steps get their defaults after the conversion, so a step too small for one pixel is
    // replaced too. The page must come before the line, which is derived from it: an area 1000
    // pixels wide gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;

    // Without a window the sizes are just stored, and OnSize sets up the bars later. A new mapping
    // mode changes the scale of what is already drawn, hence the full repaint.
    if (m_hWnd != NULL)
    {
        UpdateBars();
        if (nOldMapMode != m_nMapMode)
            Invalidate(TRUE);
    }
}

// Makes the device size equal to the client size, so OnPrepareDC maps the whole logical area onto
// the window and UpdateBars finds nothing to scroll.
void CScrollView::SetScaleToFitSize(SIZE sizeTotal)
{
    m_nMapMode = MM_SCALETOFIT;
    m_totalLog = sizeTotal;

    if (m_hWnd != NULL && (GetStyle() & (WS_HSCROLL | WS_VSCROLL)))
    {
        // The positions go back to 0 while the bars still exist, so no old offset is left to shift
        // the stretched drawing.
        SetScrollPos(SB_HORZ, 0);
        SetScrollPos(SB_VERT, 0);
        EnableScrollBarCtrl(SB_BOTH, FALSE);
    }

    // Before the window exists the device size is 0 by 0; OnSize fills it in.
    CRect rectT(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(rectT);
    m_totalDev = rectT.Size();

    if (m_hWnd != NULL)
    {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage,
                                       SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// --- Positions --------------------------------------------------------------

CPoint CScrollView::GetDeviceScrollPosition() const
{
    // The bars hold the position in pixels, and no other copy is kept.
    CPoint pt(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    if (m_bCenter)
    {
        // A small area sits in the middle: the origin is left of and above
        // the window.
        CRect rect;
        GetClientRect(&rect);
        // A window 300 wide over an area 200 wide gives x = -50, which OnPrepareDC negates into an
        // origin of 50.
        if (m_totalDev.cx < rect.Width())
            pt.x = -((rect.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < rect.Height())
            pt.y = -((rect.Height() - m_totalDev.cy) / 2);
    }
    return pt;
}

CPoint CScrollView::GetScrollPosition() const
{
    if (m_nMapMode == MM_SCALETOFIT)
        return CPoint(0, 0);
    CPoint pt = GetDeviceScrollPosition();
    // Where the y axis points up, a view scrolled down reports a negative y. MM_TEXT units are
    // pixels already, and mode 0 has no conversion.
    if (m_nMapMode != MM_TEXT && m_nMapMode > 0)
        DeviceToLogical(m_nMapMode, &pt, 1);
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode <= 0)
        return;   // scale-to-fit views do not scroll
    // Takes what GetScrollPosition returns. With the y axis pointing up, places below the top have
    // a negative logical y; a positive one turns into a negative pixel value and is raised to 0
    // below.
    if (m_nMapMode != MM_TEXT)
        LogicalToDevice(m_nMapMode, &pt, 1);

    int xMax = GetScrollLimit(SB_HORZ);
    int yMax = GetScrollLimit(SB_VERT);
    pt.x = std::max(0, std::min((int)pt.x, xMax));
    pt.y = std::max(0, std::min((int)pt.y, yMax));
    ScrollToDevicePosition(pt);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    // The old positions are read before the bars are set, because the difference is the distance
    // to scroll. Going from 0 to 30 moves the contents by -30, that is, left or up.
    int xOrig = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, ptDev.x);
    int yOrig = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, ptDev.y);
    // What the bars accepted decides the scroll.
    int xNew = GetScrollPos(SB_HORZ);
    int yNew = GetScrollPos(SB_VERT);
    if (xNew != xOrig || yNew != yOrig)
        ScrollWindow(xOrig - xNew, yOrig - yNew);
}

// Takes a point in pixels of the area, not logical units. With a window 200 wide, x = 500 asks for
// position 400, which is then held between 0 and the bar's limit. A direction without a scroll bar
// style gets 0.
void CScrollView::CenterOnPoint(CPoint ptCenter)
{
    CRect rect;
    GetClientRect(&rect);
    int xDesired = ptCenter.x - rect.Width() / 2;
    int yDesired = ptCenter.y - rect.Height() / 2;

    DWORD dwStyle = GetStyle();
    if ((dwStyle & WS_HSCROLL) == 0 || xDesired < 0)
        xDesired = 0;
    else
        xDesired = std::min(xDesired, GetScrollLimit(SB_HORZ));
    if ((dwStyle & WS_VSCROLL) == 0 || yDesired < 0)
        yDesired = 0;
    else
        yDesired = std::min(yDesired, GetScrollLimit(SB_VERT));
    SetScrollPos(SB_HORZ, xDesired);
    SetScrollPos(SB_VERT, yDesired);
}

// --- Drawing ----------------------------------------------------------------

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    switch (m_nMapMode)
    {
    // The anisotropic mode must be set first, since Windows ignores extents in the fixed modes. An
    // area of 1000 units in a window of 500 pixels is then drawn at half size.
    case MM_SCALETOFIT:
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_totalLog);
        pDC->SetViewportExt(m_totalDev);
        break;
    default:
        // With mode 0 the DC keeps the mapping mode it came with.
        if (m_nMapMode > 0)
            pDC->SetMapMode(m_nMapMode);
        break;
    }

    CPoint ptVpOrg(0, 0);   // printing: no shift
    if (!pDC->IsPrinting())
    {
        // The origin moves against the scroll: at position 40 it lies 40 pixels left of the
        // window, so the area's pixel 40 appears at the client's edge.
        ptVpOrg = -GetDeviceScrollPosition();
        if (m_bCenter)
        {
            CRect rect;
            GetClientRect(&rect);
            if (m_totalDev.cx < rect.Width())
                ptVpOrg.x = (rect.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < rect.Height())
                ptVpOrg.y = (rect.Height() - m_totalDev.cy) / 2;
        }
    }
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

// Works in client pixels, so pDC must map one unit to one pixel with its origin at the client's
// corner. For a client of 300 by 200 and an area of 250 by 150, the right strip spans x 250 to 300
// at full height and the lower one x 0 to 250, so the corner is not filled twice.
void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect rect;
    GetClientRect(rect);
    rect.left = m_totalDev.cx;
    if (!rect.IsRectEmpty())
        pDC->FillRect(rect, pBrush);   // the strip right of the area
    rect.left = 0;
    rect.right = m_totalDev.cx;
    rect.top = m_totalDev.cy;
    if (!rect.IsRectEmpty())
        pDC->FillRect(rect, pBrush);   // the strip below it
}

// --- Layout -----------------------------------------------------------------

void CScrollView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // For adjustOutside the rectangle comes in as a wanted client area and grows by the window's
    // edges and then the bars. Other adjustments go to the base class.
    if (nAdjustType == adjustOutside)
    {
        ::AdjustWindowRectEx(lpClientRect, 0, FALSE, GetExStyle());
        if (m_nMapMode != MM_SCALETOFIT)
        {
            // Room for the scroll bars the area needs at that size.
            CSize sizeClient(lpClientRect->right - lpClientRect->left,
                             lpClientRect->bottom - lpClientRect->top);
            // The directions cross over: an area too tall needs a vertical bar, which costs width,
            // and one too wide needs a horizontal bar, which costs height.
            CSize sizeRange = m_totalDev - sizeClient;
            CSize sizeSb;
            GetScrollBarSizes(sizeSb);
            if (sizeRange.cy > 0)
                lpClientRect->right += sizeSb.cx;
            if (sizeRange.cx > 0)
                lpClientRect->bottom += sizeSb.cy;
        }
    }
    else
    {
        CView::CalcWindowRect(lpClientRect, nAdjustType);
    }
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    // The client size the view would have without scroll bars.
    CRect rectClient;
    GetWindowRect(rectClient);
    CRect rect = rectClient;
    CalcWindowRect(rect);
    // CalcWindowRect enlarged a copy of the window rectangle, and taking the same amount off each
    // side gives the inside. If it adds 2 pixels per side, a window 200 wide yields 196. The
    // result is then moved to the origin, so right and bottom are its width and height.
    rectClient.left += rectClient.left - rect.left;
    rectClient.top += rectClient.top - rect.top;
    rectClient.right -= rect.right - rectClient.right;
    rectClient.bottom -= rect.bottom - rectClient.bottom;
    rectClient.OffsetRect(-rectClient.left, -rectClient.top);

    CRect rectView(0, 0, m_totalDev.cx, m_totalDev.cy);
    // When only shrinking, a direction in which the area is at least as large as the client keeps
    // the client's size.
    if (bShrinkOnly)
    {
        if (rectClient.right <= m_totalDev.cx)
            rectView.right = rectClient.right;
        if (rectClient.bottom <= m_totalDev.cy)
            rectView.bottom = rectClient.bottom;
    }
    CalcWindowRect(rectView, CWnd::adjustOutside);
    rectView.OffsetRect(-rectView.left, -rectView.top);
    // CalcWindowRect may have added edges or bar room, so the kept directions are set again. Their
    // difference from rectClient is then 0 and the frame does not change there.
    if (bShrinkOnly)
    {
        if (rectClient.right <= m_totalDev.cx)
            rectView.right = rectClient.right;
        if (rectClient.bottom <= m_totalDev.cy)
            rectView.bottom = rectClient.bottom;
    }

    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    CRect rectFrame;
    pFrame->GetWindowRect(rectFrame);
    CSize size = rectFrame.Size();
    // The frame changes by the difference between wanted and present view size, which leaves its
    // own caption, borders and other contents out of the sum.
    size.cx += rectView.right - rectClient.right;
    size.cy += rectView.bottom - rectClient.bottom;
    pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // In scale-to-fit mode the device size follows the window, and everything is repainted because
    // the scale has changed. In the fixed modes the bars are worked out anew.
    if (m_nMapMode == MM_SCALETOFIT)
    {
        m_totalDev.cx = cx;
        m_totalDev.cy = cy;
        Invalidate(TRUE);
    }
    else if (m_nMapMode > 0)
    {
        UpdateBars();
    }
}

// Gives the room the view's own bars take, whether or not they are shown now. A direction served
// by a separate scroll bar control counts as 0. With WS_BORDER the bar shares one border width
// with the window's edge, so that is taken off.
void CScrollView::GetScrollBarSizes(CSize& sizeSb)
{
    sizeSb.cx = sizeSb.cy = 0;
    DWORD dwStyle = GetStyle();
    if (GetScrollBarCtrl(SB_VERT) == NULL)
    {
        sizeSb.cx = ::GetSystemMetrics(SM_CXVSCROLL);
        if (dwStyle & WS_BORDER)
            sizeSb.cx -= ::GetSystemMetrics(SM_CXBORDER);
    }
    if (GetScrollBarCtrl(SB_HORZ) == NULL)
    {
        sizeSb.cy = ::GetSystemMetrics(SM_CYHSCROLL);
        if (dwStyle & WS_BORDER)
            sizeSb.cy -= ::GetSystemMetrics(SM_CYBORDER);
    }
}

// Gives the client size as it would be with no bars shown, along with the bar sizes. Returns FALSE
// if bars would leave no client area in one of the directions.
BOOL CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb)
{
    CRect rect;
    GetClientRect(&rect);
    size.cx = rect.right;
    size.cy = rect.bottom;
    DWORD dwStyle = GetStyle();
    GetScrollBarSizes(sizeSb);
    // Bars shown now take room that is the client's without them.
    if (sizeSb.cx != 0 && (dwStyle & WS_VSCROLL))
        size.cx += sizeSb.cx;
    if (sizeSb.cy != 0 && (dwStyle & WS_HSCROLL))
        size.cy += sizeSb.cy;
    return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

// Decides which bars are needed, how far each direction can scroll and where the position must
// move to stay in range. With bInsideClient, sizeClient is the size without bars, and a bar needed
// in one direction reduces the room in the other.
void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange,
                                    CPoint& ptMove, BOOL bInsideClient)
{
    CSize sizeSb;
    GetScrollBarSizes(sizeSb);

    // Example with bars of 17 pixels, an area of 500 by 300 and a client of 510 by 290: the range
    // starts as (-10, 10), so at first just the vertical bar is needed.
    sizeRange = m_totalDev - sizeClient;   // > 0: scrolling needed
    ptMove = GetDeviceScrollPosition();

    BOOL bNeedH = sizeRange.cx > 0;
    if (!bNeedH)
        ptMove.x = 0;
    else if (bInsideClient)
        sizeRange.cy += sizeSb.cy;

    BOOL bNeedV = sizeRange.cy > 0;
    if (!bNeedV)
        ptMove.y = 0;
    else if (bInsideClient)
        sizeRange.cx += sizeSb.cx;

    // In the example the vertical bar raises the width range from -10 to 7, so a horizontal bar is
    // needed as well, and that raises the height range from 10 to 27. The vertical bar is already
    // counted, so no further round is needed.
    if (bNeedV && !bNeedH && sizeRange.cx > 0)
    {
        // The vertical bar made the width too small after all.
        bNeedH = TRUE;
        sizeRange.cy += sizeSb.cy;
    }

    // After the window grows or the area shrinks, the old position may lie past the new end and is
    // pulled back to it.
    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;

    // needSb carries two flags, not sizes: cx for the horizontal bar and cy for the vertical one.
    needSb.cx = bNeedH;
    needSb.cy = bNeedV;
}

void CScrollView::UpdateBars()
{
    // Showing a bar resizes the window, which comes back here.
    if (m_bInsideUpdate)
        return;
    // Must be cleared on each way out below, or later calls would return at once and the bars
    // would stop following the window.
    m_bInsideUpdate = TRUE;

    CRect rectClient;
    BOOL bCalcClient = TRUE;
    CWnd* pParentWnd = GetParent();
    // A parent that answers non-zero has supplied the client rectangle itself; otherwise the view
    // measures its own.
    if (pParentWnd != NULL &&
        (BOOL)pParentWnd->SendMessage(WM_RECALCPARENT, 0, (LPARAM)(LPCRECT)&rectClient) != 0)
        bCalcClient = FALSE;

    CSize sizeClient;
    CSize sizeSb;
    if (bCalcClient)
    {
        if (!GetTrueClientSize(sizeClient, sizeSb))
        {
            // No room for bars (a tiny or hidden window).
            CRect rect;
            GetClientRect(&rect);
            // An empty client leaves the bars as they are, while a small visible one has them
            // turned off.
            if (rect.right > 0 && rect.bottom > 0)
                EnableScrollBarCtrl(SB_BOTH, FALSE);
            m_bInsideUpdate = FALSE;
            return;
        }
    }
    else
    {
        GetScrollBarSizes(sizeSb);
        sizeClient.cx = rectClient.right - rectClient.left;
        sizeClient.cy = rectClient.bottom - rectClient.top;
    }

    CSize sizeRange;
    CPoint ptMove;
    CSize needSb;
    GetScrollBarState(sizeClient, needSb, sizeRange, ptMove, bCalcClient);
    // From here sizeClient is what remains beside the bars, and it becomes the page size. In the
    // example of GetScrollBarState, 510 by 290 becomes 493 by 273.
    if (needSb.cx)
        sizeClient.cy -= sizeSb.cy;
    if (needSb.cy)
        sizeClient.cx -= sizeSb.cx;

    // Comes before the new ranges are set. Windows corrects a position outside a new range by
    // itself, and then the contents would not be scrolled along with it.
    ScrollToDevicePosition(ptMove);

    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;

    // The bar is turned on or off first, and a range is set just for a bar that is needed.
    EnableScrollBarCtrl(SB_HORZ, needSb.cx);
    if (needSb.cx)
    {
        // nMax is the last pixel, not the count. An area of 500 with a page of 493 gives 0 to 499
        // and a last position of 499 - 492 = 7, equal to sizeRange.cx.
        info.nPage = sizeClient.cx;
        info.nMax = m_totalDev.cx - 1;
        if (!SetScrollInfo(SB_HORZ, &info, TRUE))
            SetScrollRange(SB_HORZ, 0, sizeRange.cx, TRUE);
    }
    EnableScrollBarCtrl(SB_VERT, needSb.cy);
    if (needSb.cy)
    {
        info.nPage = sizeClient.cy;
        info.nMax = m_totalDev.cy - 1;
        if (!SetScrollInfo(SB_VERT, &info, TRUE))
            SetScrollRange(SB_VERT, 0, sizeRange.cy, TRUE);
    }

    m_bInsideUpdate = FALSE;
}

// --- Scrolling --------------------------------------------------------------

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar control gets the first chance to handle its own message.
    if (pScrollBar != NULL && pScrollBar->SendChildNotifyLastMsg())
        return;
    // For the window's own bar pScrollBar is NULL, which matches when no separate control serves
    // this direction.
    if (pScrollBar != GetScrollBarCtrl(SB_HORZ))
        return;   // another control's bar
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION)
    {
        // The 32-bit thumb position.
        SCROLLINFO info;
        info.cbSize = sizeof(info);
        if (GetScrollInfo(SB_HORZ, &info, SIF_TRACKPOS))
            nPos = info.nTrackPos;
    }
    // The low byte carries the horizontal code and the high byte the vertical one. 0xff matches no
    // case in OnScroll, so the other direction stays put.
    OnScroll(MAKEWORD(nSBCode, 0xff), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && pScrollBar->SendChildNotifyLastMsg())
        return;
    if (pScrollBar != GetScrollBarCtrl(SB_VERT))
        return;
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION)
    {
        SCROLLINFO info;
        info.cbSize = sizeof(info);
        if (GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS))
            nPos = info.nTrackPos;
    }
    // Mirror image of OnHScroll: the vertical code goes into the high byte.
    OnScroll(MAKEWORD(0xff, nSBCode), nPos);
}

// Turns the two packed codes into a distance for OnScrollBy. With a line of 10 and a position of
// 40, SB_LINEDOWN gives 50 and so a distance of 10; a code without a case gives 0. With bDoScroll
// FALSE it merely tells whether the view could move.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    int x = GetScrollPos(SB_HORZ);
    int xOrig = x;
    switch (LOBYTE(nScrollCode))
    {
    case SB_TOP: x = 0; break;
    // INT_MAX stands for the far end, so the real limit need not be known here.
    case SB_BOTTOM: x = INT_MAX; break;
    case SB_LINEUP: x -= m_lineDev.cx; break;
    case SB_LINEDOWN: x += m_lineDev.cx; break;
    case SB_PAGEUP: x -= m_pageDev.cx; break;
    case SB_PAGEDOWN: x += m_pageDev.cx; break;
    case SB_THUMBTRACK: x = (int)nPos; break;
    }

    int y = GetScrollPos(SB_VERT);
    int yOrig = y;
    switch (HIBYTE(nScrollCode))
    {
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = INT_MAX; break;
    case SB_LINEUP: y -= m_lineDev.cy; break;
    case SB_LINEDOWN: y += m_lineDev.cy; break;
    case SB_PAGEUP: y -= m_pageDev.cy; break;
    case SB_PAGEDOWN: y += m_pageDev.cy; break;
    case SB_THUMBTRACK: y = (int)nPos; break;
    }

    // INT_MAX - xOrig cannot overflow; the limit is applied in OnScrollBy.
    BOOL bResult = OnScrollBy(CSize(x - xOrig, y - yOrig), bDoScroll);
    // Repaints the uncovered strip at once, so the drawing keeps up while the thumb is dragged.
    if (bResult && bDoScroll)
        UpdateWindow();
    return bResult;
}

// Moves by a distance in pixels, kept between 0 and the bar's limit, and returns whether the
// position changes. From 95 with a limit of 100, a distance of 10 moves the view by 5. With
// bDoScroll FALSE nothing is moved.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // No scrolling along a missing or disabled bar.
    DWORD dwStyle = GetStyle();
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    if ((pBar != NULL && !pBar->IsWindowEnabled()) || (pBar == NULL && !(dwStyle & WS_VSCROLL)))
        sizeScroll.cy = 0;
    pBar = GetScrollBarCtrl(SB_HORZ);
    if ((pBar != NULL && !pBar->IsWindowEnabled()) || (pBar == NULL && !(dwStyle & WS_HSCROLL)))
        sizeScroll.cx = 0;

    int xOrig = GetScrollPos(SB_HORZ);
    int xMax = GetScrollLimit(SB_HORZ);
    // The sum is made in 64 bits because a caller may pass a distance near INT_MAX, which would
    // overflow an int before the limit applies.
    long long xl = (long long)xOrig + sizeScroll.cx;
    int x = (int)std::max(0LL, std::min(xl, (long long)xMax));

    int yOrig = GetScrollPos(SB_VERT);
    int yMax = GetScrollLimit(SB_VERT);
    long long yl = (long long)yOrig + sizeScroll.cy;
    int y = (int)std::max(0LL, std::min(yl, (long long)yMax));

    // Already at the edge: FALSE lets callers skip the repaint.
    if (x == xOrig && y == yOrig)
        return FALSE;

    if (bDoScroll)
    {
        // The contents move against the position, so both distances are negated.
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig)
            SetScrollPos(SB_HORZ, x);
        if (y != yOrig)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

// A direction counts as having a bar if an enabled control serves it or the window has the scroll
// style.
void CScrollView::CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const
{
    DWORD dwStyle = GetStyle();
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    bHasVertBar = ((pBar != NULL) && pBar->IsWindowEnabled()) || (dwStyle & WS_VSCROLL);
    pBar = GetScrollBarCtrl(SB_HORZ);
    bHasHorzBar = ((pBar != NULL) && pBar->IsWindowEnabled()) || (dwStyle & WS_HSCROLL);
}

BOOL CScrollView::OnMouseWheel(UINT fFlags, short zDelta, CPoint point)
{
    // A stretched view has nothing to scroll, so the base class gets the wheel.
    if (m_nMapMode == MM_SCALETOFIT)
        return CView::OnMouseWheel(fFlags, zDelta, point);
    return DoMouseWheel(fFlags, zDelta, point);
}

// Scrolls vertically if there is a vertical bar, and sideways just when the horizontal one stands
// alone. FALSE means the view did not move, for want of a bar, because of a modifier key or at the
// edge.
BOOL CScrollView::DoMouseWheel(UINT fFlags, short zDelta, CPoint)
{
    // Shift and Ctrl wheels are for someone else.
    if (fFlags & (MK_SHIFT | MK_CONTROL))
        return FALSE;

    BOOL bHasHorzBar, bHasVertBar;
    CheckScrollBars(bHasHorzBar, bHasVertBar);
    if (!bHasVertBar && !bHasHorzBar)
        return FALSE;

    int nLines = MouseScrollLines();
    BOOL bResult = FALSE;
    if (bHasVertBar)
    {
        int nDisplacement;
        // Turning the wheel forward gives a positive zDelta and must lower the position, hence the
        // minus signs. One notch of 120 at 3 lines of 10 pixels gives -30; backward it gives 30,
        // cut to the page step if that is smaller.
        if (nLines == (int)WHEEL_PAGESCROLL)
            nDisplacement = zDelta > 0 ? -m_pageDev.cy : m_pageDev.cy;
        else
            nDisplacement = std::min(::MulDiv(-zDelta, nLines, WHEEL_DELTA) * (int)m_lineDev.cy,
                                     (int)m_pageDev.cy);
        bResult = OnScrollBy(CSize(0, nDisplacement), TRUE);
    }
    else
    {
        // Same sums as above with the horizontal steps: wheel forward moves left.
        int nDisplacement;
        if (nLines == (int)WHEEL_PAGESCROLL)
            nDisplacement = zDelta > 0 ? -m_pageDev.cx : m_pageDev.cx;
        else
            nDisplacement = std::min(::MulDiv(-zDelta, nLines, WHEEL_DELTA) * (int)m_lineDev.cx,
                                     (int)m_pageDev.cx);
        bResult = OnScrollBy(CSize(nDisplacement, 0), TRUE);
    }
    if (bResult)
        UpdateWindow();
    return bResult;
}
