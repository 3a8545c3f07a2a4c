// CDockContext.
#include "fw/DockContext.h"
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/DC.h"
#include "fw/Brush.h"
#include "fw/WinThread.h"
#include <windowsx.h>

// Lets the user drag a control bar to a new place or resize its floating frame, in a modal message
// loop that runs while the bar holds the mouse capture. StartDrag and StartResize first call
// InitLoop, which resets the shared outline state and gets the screen DC, then prepare their
// rectangles and enter Track. Track uses m_bDragging to pass the mouse to Move and EndDrag or to
// Stretch and EndResize. Both end methods call CancelLoop before they change any window, so the
// outline is gone and updates are unlocked by then. EndDrag also records the last docked or
// floating place, which ToggleDocking uses without a loop.
#define HORZF(dw) ((dw) & CBRS_ORIENT_HORZ)
#define VERTF(dw) ((dw) & CBRS_ORIENT_VERT)

namespace {

// Moves rect so that pt lies inside it.
void AdjustRectangle(CRect& rect, CPoint pt)
{
    // A point on the right or bottom edge counts as inside and moves nothing. The size of the
    // rectangle stays the same, since only an offset is applied.
    int nXOffset = (pt.x < rect.left) ? (pt.x - rect.left) : (pt.x > rect.right) ? (pt.x - rect.right) : 0;
    int nYOffset = (pt.y < rect.top) ? (pt.y - rect.top) : (pt.y > rect.bottom) ? (pt.y - rect.bottom) : 0;
    rect.OffsetRect(nXOffset, nYOffset);
}

// The screen point of a mouse message.
CPoint MessagePoint(const MSG& msg)
{
    // The coordinates must be read as signed values: while the mouse is captured, a point left of
    // or above the window has negative client coordinates.
    CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    // A message without a window has no client area to convert from, so its point is taken as it
    // is.
    if (msg.hwnd != NULL)
        ::ClientToScreen(msg.hwnd, &pt);
    return pt;
}

} // namespace

CDockContext::CDockContext(CControlBar* pBar)
    : m_ptLast(0, 0), m_rectLast(0, 0, 0, 0), m_sizeLast(0, 0), m_bDitherLast(FALSE),
      m_pBar(pBar), m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(0), m_dwOverDockStyle(0),
      m_dwStyle(0), m_bFlip(FALSE), m_bForceFrame(FALSE), m_pDC(NULL), m_bDragging(FALSE),
      m_nHitTest(0), m_uMRUDockID(0), m_rectMRUDockPos(0, 0, 0, 0),
      m_dwMRUFloatStyle(0), m_ptMRUFloatPos(0, 0)
{
}

CDockContext::~CDockContext()
{
}

// --- The tracking loop ------------------------------------------------------

void CDockContext::InitLoop()
{
    // Pending paints first, so the outline is drawn over the final picture.
    MSG msg;
    while (::PeekMessage(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);

    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    // A bar without an alignment counts as a top one, so that the tests of m_dwStyle with HORZF
    // and VERTF find an orientation.
    if (m_dwStyle == 0)
        m_dwStyle = CBRS_ALIGN_TOP;

    // An empty last rectangle tells the first DrawDragRect call that there is no earlier outline
    // to erase.
    m_rectLast.SetRectEmpty();
    m_sizeLast.cx = m_sizeLast.cy = 0;
    m_bForceFrame = m_bFlip = m_bDitherLast = FALSE;

    // The outline is drawn on the screen, updates held meanwhile.
    CWnd* pWnd = CWnd::GetDesktopWindow();
    // Only one window at a time can be locked, so the call may fail. While the lock holds, drawing
    // reaches the screen only through a DC made with DCX_LOCKWINDOWUPDATE; without the lock a
    // plain window DC does.
    if (pWnd->LockWindowUpdate())
        m_pDC = pWnd->GetDCEx(NULL, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    else
        m_pDC = pWnd->GetDCEx(NULL, DCX_WINDOW | DCX_CACHE);
}

// Ends the tracking for a release as well as for a cancel. The outline has to be erased first,
// while the DC is still there and updates are still held. Giving up the capture also makes the
// loop condition in Track false.
void CDockContext::CancelLoop()
{
    if (m_pDC != NULL)
        DrawFocusRect(TRUE);
    ::ReleaseCapture();

    CWnd* pWnd = CWnd::GetDesktopWindow();
    pWnd->UnlockWindowUpdate();
    if (m_pDC != NULL)
    {
        pWnd->ReleaseDC(m_pDC);
        // With m_pDC at NULL, DrawFocusRect and Stretch draw nothing outside a tracking loop.
        m_pDC = NULL;
    }
}

BOOL CDockContext::Track()
{
    if (::GetCapture() != NULL)
        return FALSE;
    HWND hWndBar = m_pBar->m_hWnd;
    ::SetCapture(hWndBar);

    // When another window takes the capture, the loop ends as if cancelled, through the CancelLoop
    // call after it.
    while (::GetCapture() == hWndBar)
    {
        MSG msg;
        // GetMessage returns 0 for WM_QUIT. The message is posted again so that the outer message
        // loop sees it too and can end the program.
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            // EndDrag and EndResize have already called CancelLoop, so this returns without
            // reaching the call at the end.
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_bDragging)
                Move(MessagePoint(msg));
            else
                Stretch(MessagePoint(msg));
            break;
        case WM_KEYUP:
            if (m_bDragging)
                OnKey((int)msg.wParam, FALSE);
            break;
        case WM_KEYDOWN:
            if (m_bDragging)
                OnKey((int)msg.wParam, TRUE);
            // Escape cancels a drag and a resize alike, while the other keys matter only to a
            // drag.
            if (msg.wParam == VK_ESCAPE)
            {
                CancelLoop();
                return FALSE;
            }
            break;
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    CancelLoop();
    return FALSE;
}

// --- Dragging ---------------------------------------------------------------

void CDockContext::StartDrag(CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL)
        return;
    m_bDragging = TRUE;
    // InitLoop must run before the outlines are built, because it sets m_dwStyle, from which the
    // last branch below takes the current orientation.
    InitLoop();

    int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();
    CRect rect;
    m_pBar->GetWindowRect(rect);
    m_ptLast = pt;

    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        // A dynamic bar is asked for three layouts: docked horizontally, docked vertically and
        // floating at its last width. Both frame rectangles take the floating size, so Shift does
        // not change the shape of its floating outline.
        CSize sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
        CSize sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
        CSize sizeFloat = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
        m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloat);
        m_rectFrameDragVert = CRect(rect.TopLeft(), sizeFloat);
    }
    else if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED)
    {
        // A fixed bar has no separate floating layout, so each frame rectangle starts from the
        // docked size of the same orientation.
        CSize sizeHorz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        CSize sizeVert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
        m_rectFrameDragHorz = m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectFrameDragVert = m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
    }
    else
    {
        // The outline of the other orientation turns around the mouse.
        BOOL bHorz = HORZF(m_dwStyle) != 0;
        // The window already shows the current orientation, so only the size of the other one has
        // to be asked for.
        DWORD dwMode = !bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
        CSize size = m_pBar->CalcDynamicLayout(-1, dwMode);
        if (bHorz)
        {
            m_rectDragHorz = rect;
            // For a bar 200 wide and 30 high, grabbed at x 180, the vertical outline starts at 180
            // - 15 = 165. If that layout is 30 wide again, the mouse is in the middle of it.
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), size);
        }
        else
        {
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), size);
        }
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    }

    // The frame rectangles grow from the size of the bar to that of a window with caption and
    // thick border, then shrink by the bar border amounts on each side.
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragHorz, WS_THICKFRAME | WS_CAPTION);
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragVert, WS_THICKFRAME | WS_CAPTION);
    m_rectFrameDragHorz.InflateRect(-cx2, -cy2);
    m_rectFrameDragVert.InflateRect(-cx2, -cy2);

    // A layout smaller than the present window can leave the mouse outside. With the bar at x 100,
    // the mouse at x 400 and a vertical layout 30 wide, the outline spans 100 to 130 and is moved
    // by 270 to span 370 to 400.
    AdjustRectangle(m_rectDragHorz, pt);
    AdjustRectangle(m_rectDragVert, pt);
    AdjustRectangle(m_rectFrameDragHorz, pt);
    AdjustRectangle(m_rectFrameDragVert, pt);

    m_dwOverDockStyle = CanDock();
    // m_ptLast already equals pt, so this moves nothing and only draws the first outline before
    // the loop starts.
    Move(pt);
    Track();
}

// Moves all four rectangles by the same offset, including those not shown, so that a change of
// dock side, Ctrl or Shift can switch to another outline at the right place at once.
void CDockContext::Move(CPoint pt)
{
    CPoint ptOffset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(ptOffset);
    m_rectFrameDragHorz.OffsetRect(ptOffset);
    m_rectDragVert.OffsetRect(ptOffset);
    m_rectFrameDragVert.OffsetRect(ptOffset);
    m_ptLast = pt;

    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void CDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL)
        UpdateState(&m_bForceFrame, bDown);
    if (nChar == VK_SHIFT)
        UpdateState(&m_bFlip, bDown);
}

// Does nothing when the flag already has the value, so the repeated key messages of a held Ctrl do
// not test and draw again.
void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    if (*pFlag != bNewValue)
    {
        *pFlag = bNewValue;
        // Turning needs a bar that may dock both horizontally and vertically. For other bars the
        // flag is cleared again, even when Shift has just set it.
        m_bFlip = (HORZF(m_dwDockStyle) && VERTF(m_dwDockStyle)) ? m_bFlip : FALSE;
        m_dwOverDockStyle = (m_bForceFrame) ? 0 : CanDock();
        DrawFocusRect();
    }
}

// Carries out what the last outline showed. CancelLoop leaves m_dwOverDockStyle and the drag
// rectangles untouched, so they still hold the result of the last Move or key change.
void CDockContext::EndDrag()
{
    CancelLoop();

    if (m_dwOverDockStyle != 0)
    {
        // CanDock gave only the side, so the dock bar itself is looked up now. Without one the bar
        // stays where it is.
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar == NULL)
            return;
        CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;

        UINT uID = (UINT)_AfxGetDlgCtrlID(pDockBar->m_hWnd);
        // Only the dock bars at the four sides of the frame are remembered. The dock bar of a mini
        // frame has an identifier outside this range.
        if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM)
        {
            m_uMRUDockID = uID;
            m_rectMRUDockPos = rect;
            // The place is kept in client coordinates of the dock bar, so it stays right when the
            // frame moves; ToggleDocking converts it back. The local rect stays in screen
            // coordinates for DockControlBar.
            pDockBar->ScreenToClient(&m_rectMRUDockPos);
        }
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        m_pDockSite->RecalcLayout();
    }
    else if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || (HORZF(m_dwStyle) && !m_bFlip) ||
             (VERTF(m_dwStyle) && m_bFlip))
    {
        // CBRS_ALIGN_TOP makes the floating bar horizontal. Of the docking style only
        // CBRS_FLOAT_MULTI is passed on to the frame.
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
    else
    {
        // What is left is a vertical bar without Shift or a horizontal one with it, the cases in
        // which DrawFocusRect shows the vertical frame.
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
}

// Returns the side to dock at, or 0 to float. Each test masks the docking style to one
// orientation, so the frame compares the outline only with dock bars of that orientation.
DWORD CDockContext::CanDock()
{
    DWORD dwDock = 0;
    DWORD dwCurr = 0;
    if (m_pDockSite == NULL)
        return 0;

    BOOL bStyleHorz = HORZF(m_dwStyle) != 0;
    // Shift swaps the orientation tried first. The tests under !m_bFlip are then skipped, so a
    // turned bar docks in the turned orientation or floats.
    bStyleHorz = m_bFlip ? !bStyleHorz : bStyleHorz;

    // The current orientation first; without Shift the other one when
    // both outlines agree.
    if (bStyleHorz && HORZF(m_dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    else if (VERTF(m_dwDockStyle))
        dwDock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);

    if (!m_bFlip)
    {
        if (dwDock == 0 && HORZF(m_dwDockStyle))
        {
            dwCurr = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_VERT);
            dwDock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
            dwDock = (dwDock == dwCurr) ? dwDock : 0;
        }
        // Suppose a horizontal bar that may dock anywhere is dragged to the left side. The first
        // test gives 0, and here it docks left only if the horizontal and the vertical outline
        // both find that side. If just one of them does, the result is 0 and the bar floats.
        if (dwDock == 0 && VERTF(m_dwDockStyle))
        {
            dwCurr = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
            dwDock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
            dwDock = (dwDock == dwCurr) ? dwDock : 0;
        }
    }
    return dwDock;
}

// Repeats the frame's hit test with the outline of the found side, this time passing a pointer to
// receive the dock bar. The pointer starts as NULL, which EndDrag takes as no place to dock.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* pBar = NULL;
    if (HORZF(dwOverDockStyle))
    {
        m_pDockSite->CanDock(m_rectDragHorz, HORZF(dwOverDockStyle), &pBar);
        return pBar;
    }
    if (VERTF(dwOverDockStyle))
    {
        m_pDockSite->CanDock(m_rectDragVert, VERTF(dwOverDockStyle), &pBar);
        return pBar;
    }
    return NULL;
}

// Replaces the last outline with the one for the current state. m_rectLast, m_sizeLast and
// m_bDitherLast must describe exactly what is on the screen, because the old outline is erased by
// drawing it again with the same brush.
void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (m_pDC == NULL)
        return;
    int cx = ::GetSystemMetrics(SM_CXBORDER), cy = ::GetSystemMetrics(SM_CYBORDER);
    CSize size(cx, cy);

    CRect rect;
    CBrush* pWhiteBrush = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
    CBrush* pDitherBrush = CDC::GetHalftoneBrush();
    CBrush* pBrush = pWhiteBrush;

    if (HORZF(m_dwOverDockStyle))
        rect = m_rectDragHorz;
    else if (VERTF(m_dwOverDockStyle))
        rect = m_rectDragVert;
    else
    {
        // Floating: a thick dithered frame.
        size.cx = ::GetSystemMetrics(SM_CXFRAME) - cx;
        // With a frame metric of 4 and a border metric of 1, the floating outline is 3 pixels
        // thick, while a docked outline is 1 pixel thick.
        size.cy = ::GetSystemMetrics(SM_CYFRAME) - cy;
        if ((HORZF(m_dwStyle) && !m_bFlip) || (VERTF(m_dwStyle) && m_bFlip))
            rect = m_rectFrameDragHorz;
        else
            rect = m_rectFrameDragVert;
        pBrush = pDitherBrush;
    }
    // A thickness of 0 makes the new outline empty, so the call only erases the old one.
    if (bRemoveRect)
        size.cx = size.cy = 0;
    if (HORZF(m_dwOverDockStyle) || VERTF(m_dwOverDockStyle))
        rect.InflateRect(-cx, -cy);

    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast, pBrush,
                        m_bDitherLast ? pDitherBrush : pWhiteBrush);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = (pBrush == pDitherBrush);
}

// --- Resizing a floating bar ------------------------------------------------

void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    // Track now sends the mouse to Stretch and EndResize, and keys other than Escape have no
    // effect.
    m_bDragging = FALSE;
    InitLoop();

    CRect rect;
    m_pBar->GetWindowRect(rect);
    m_ptLast = pt;
    m_nHitTest = nHitTest;

    CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    // The requested rectangle will follow the mouse freely, while the actual ones take the sizes
    // that the layout of the bar allows.
    m_rectRequestedSize = CRect(rect.TopLeft(), size);
    m_rectActualSize = CRect(rect.TopLeft(), size);
    m_rectActualFrameSize = CRect(rect.TopLeft(), size);

    CMiniFrameWnd::CalcBorders(&m_rectActualFrameSize, WS_THICKFRAME);
    m_rectFrameBorders = CRect(CPoint(rect.left - m_rectActualFrameSize.left,
                                      rect.top - m_rectActualFrameSize.top),
                               CPoint(m_rectActualFrameSize.right - rect.right,
                                      m_rectActualFrameSize.bottom - rect.bottom));
    Track();
}

// Turns the mouse movement into a wanted length, asks the bar for the layout nearest to its own
// rules and draws the resulting frame. The window itself does not change until EndResize.
void CDockContext::Stretch(CPoint pt)
{
    CPoint ptOffset = pt - m_ptLast;
    int nLength = 0;
    DWORD dwMode = LM_HORZ;
    if (m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT)
    {
        if (m_nHitTest == HTLEFT)
            m_rectRequestedSize.left += ptOffset.x;
        else
            m_rectRequestedSize.right += ptOffset.x;
        nLength = m_rectRequestedSize.Width();
    }
    else
    {
        // LM_LENGTHY marks the length as a height. Without it the layout takes the length as a
        // width.
        dwMode |= LM_LENGTHY;
        if (m_nHitTest == HTTOP)
            m_rectRequestedSize.top += ptOffset.y;
        else
            m_rectRequestedSize.bottom += ptOffset.y;
        nLength = m_rectRequestedSize.Height();
    }
    // Dragging an edge past the opposite one gives a negative length: 200 wide with the right edge
    // moved by -250 is -50, which becomes 0.
    nLength = (nLength >= 0) ? nLength : 0;

    CSize size = m_pBar->CalcDynamicLayout(nLength, dwMode);
    CRect rectDesk;
    HWND hWndDesk = ::GetDesktopWindow();
    ::GetWindowRect(hWndDesk, &rectDesk);
    CRect rectTemp = m_rectActualFrameSize;

    // The edge opposite the dragged one stays in place: the right and bottom for HTLEFT and HTTOP,
    // otherwise the left and top.
    if (m_nHitTest == HTLEFT || m_nHitTest == HTTOP)
    {
        rectTemp.left = rectTemp.right - (size.cx + m_rectFrameBorders.Width());
        rectTemp.top = rectTemp.bottom - (size.cy + m_rectFrameBorders.Height());
    }
    else
    {
        rectTemp.right = rectTemp.left + (size.cx + m_rectFrameBorders.Width());
        rectTemp.bottom = rectTemp.top + (size.cy + m_rectFrameBorders.Height());
    }
    CRect rect;
    // A frame that would not touch the desktop rectangle is not taken over, and the last accepted
    // size stays.
    if (rect.IntersectRect(rectDesk, rectTemp))
    {
        m_rectActualFrameSize = rectTemp;
        m_rectActualSize.SetRect(rectTemp.left + m_rectFrameBorders.left,
                                 rectTemp.top + m_rectFrameBorders.top,
                                 rectTemp.right - m_rectFrameBorders.right,
                                 rectTemp.bottom - m_rectFrameBorders.bottom);
    }
    // Updated even when the frame was refused, since the requested rectangle already contains this
    // movement and would otherwise count it twice.
    m_ptLast = pt;

    // The outline of the new frame.
    CSize sizeFrame(::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER),
                    ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER));
    if (m_pDC != NULL)
    {
        CBrush* pDitherBrush = CDC::GetHalftoneBrush();
        m_pDC->DrawDragRect(&m_rectActualFrameSize, sizeFrame, &m_rectLast, m_sizeLast,
                            pDitherBrush, pDitherBrush);
        m_rectLast = m_rectActualFrameSize;
        m_sizeLast = sizeFrame;
        // CancelLoop erases through DrawFocusRect, which picks the erasing brush by this flag.
        m_bDitherLast = TRUE;
    }
}

void CDockContext::EndResize()
{
    CancelLoop();
    // LM_COMMIT makes the layout final; the calls in Stretch were only trials. The width is passed
    // even after a drag of the top or bottom edge, because the accepted rectangle already has the
    // width that goes with the height.
    m_pBar->CalcDynamicLayout(m_rectActualSize.Width(), LM_HORZ | LM_COMMIT);
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    if (pFrame != NULL)
    {
        // Dragging the left or top edge moves the corner of the frame, so the position is set
        // here, while the size is left to RecalcLayout.
        pFrame->SetWindowPos(NULL, m_rectActualFrameSize.left, m_rectActualFrameSize.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->RecalcLayout();
    }
}

// --- Toggling ---------------------------------------------------------------

void CDockContext::ToggleDocking()
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL)
        return;
    if (m_pBar->IsFloating())
    {
        // Only a bar that may dock somewhere.
        if (m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY)
        {
            CRect rect = m_rectMRUDockPos;
            CDockBar* pDockBar = NULL;
            // Until a drag has ended on a side of the frame there is no remembered dock bar, and
            // ReDockControlBar gets NULL for it.
            if (m_uMRUDockID != 0)
            {
                pDockBar = (CDockBar*)m_pDockSite->GetControlBar(m_uMRUDockID);
                if (pDockBar != NULL)
                    pDockBar->ClientToScreen(&rect);
            }
            m_pDockSite->ReDockControlBar(m_pBar, pDockBar, &rect);
            m_pDockSite->RecalcLayout();
        }
    }
    else
    {
        CPoint ptFloat = m_ptMRUFloatPos;
        if (ptFloat.x < 0 || ptFloat.y < 0)
        {
            ptFloat = m_rectMRUDockPos.TopLeft();
            m_pBar->GetParent()->ClientToScreen(&ptFloat);
        }
        m_pDockSite->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle);
    }
}
