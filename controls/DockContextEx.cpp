// CDockContextEx.
#include "controls/DockContextEx.h"
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "fw/MiniDockFrameWnd.h"
#include <windowsx.h>

namespace {

BOOL IsHorz(DWORD dw) { return (dw & CBRS_ORIENT_HORZ) != 0; }
BOOL IsVert(DWORD dw) { return (dw & CBRS_ORIENT_VERT) != 0; }

// Moves rect so that pt lies inside it.
void AdjustRectangle(CRect& rect, CPoint pt)
{
    // The shift is 0 on an axis where the point already lies inside, edges included; otherwise the
    // nearer edge moves onto the point. With x from 100 to 200 and pt.x = 250 the shift is 50,
    // giving 150 to 250.
    const int nXOffset = (pt.x < rect.left) ? (pt.x - rect.left) : (pt.x > rect.right) ? (pt.x - rect.right) : 0;
    const int nYOffset = (pt.y < rect.top) ? (pt.y - rect.top) : (pt.y > rect.bottom) ? (pt.y - rect.bottom) : 0;
    rect.OffsetRect(nXOffset, nYOffset);
}

CPoint MessagePoint(const MSG& msg)
{
    // The signed macros matter: under mouse capture, client coordinates become negative left of or
    // above the window.
    CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    if (msg.hwnd != NULL)
        ::ClientToScreen(msg.hwnd, &pt);
    return pt;
}

} // namespace

CDockContextEx::CDockContextEx(CControlBar* pBar) : CDockContext(pBar) {}

// The bar itself leaves its dock bar when it goes.
CDockContextEx::~CDockContextEx() {}

void CDockContextEx::StartResize(int nHitTest, CPoint pt)
{
    CDockContext::StartResize(nHitTest, pt);
}

void CDockContextEx::ToggleDocking()
{
    CDockContext::ToggleDocking();
}

// Prepares a docked and a floating outline for each orientation, all containing the pointer, then
// hands over to TrackEx, which runs the drag. A bar without a dock site cannot be dragged.
void CDockContextEx::StartDrag(CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL)
        return;
    m_bDragging = TRUE;
    InitLoop();

    const int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();
    CRect rect;
    m_pBar->GetWindowRect(rect);
    m_ptLast = pt;
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        const CSize sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
        const CSize sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
        const CSize sizeFloat = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
        m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
        m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloat);
        m_rectFrameDragVert = CRect(rect.TopLeft(), sizeFloat);
    }
    else if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED)
    {
        const CSize sizeHorz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        const CSize sizeVert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
        m_rectFrameDragHorz = m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
        m_rectFrameDragVert = m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
    }
    else
    {
        // Only the other orientation needs a layout, because the present one is the window
        // rectangle itself; dwMode is therefore the opposite of bHorz. The turned outline is
        // centred on the pointer by half the old thickness: a bar 26 high grabbed at x = 500 gets
        // its left edge at 487.
        const BOOL bHorz = IsHorz(m_dwStyle);
        const DWORD dwMode = !bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
        const CSize size = m_pBar->CalcDynamicLayout(-1, dwMode);
        if (bHorz)
        {
            m_rectDragHorz = rect;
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
    // The floating outlines grow by the caption and frame of a mini frame window, then shrink by
    // the bar border, since a negative inflate reduces them.
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragHorz, WS_THICKFRAME | WS_CAPTION);
    CMiniFrameWnd::CalcBorders(&m_rectFrameDragVert, WS_THICKFRAME | WS_CAPTION);
    m_rectFrameDragHorz.InflateRect(-cx2, -cy2);
    m_rectFrameDragVert.InflateRect(-cx2, -cy2);
    // An outline sized from the bar's top left corner may not reach the pointer, so this has to
    // follow all size changes.
    AdjustRectangle(m_rectDragHorz, pt);
    AdjustRectangle(m_rectDragVert, pt);
    AdjustRectangle(m_rectFrameDragHorz, pt);
    AdjustRectangle(m_rectFrameDragVert, pt);

    m_dwOverDockStyle = CanDock();
    Move(pt);
    TrackEx();
}

// Returns TRUE only when the left button is released. Escape, the right button, lost capture or
// WM_QUIT cancel the loop and give FALSE.
BOOL CDockContextEx::TrackEx()
{
    if (::GetCapture() != NULL)
        return FALSE;
    HWND hWndBar = m_pBar->m_hWnd;
    ::SetCapture(hWndBar);
    while (::GetCapture() == hWndBar)
    {
        MSG msg;
        // GetMessage has taken WM_QUIT from the queue, so it is posted again with its exit code
        // for the outer message loop.
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message)
        {
        case WM_LBUTTONUP:
            if (m_bDragging)
                EndDragEx();
            else
                EndResize();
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
            if (msg.wParam == VK_ESCAPE)
            {
                CancelLoop();
                return FALSE;
            }
            break;
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        // Other messages still reach their windows, so painting goes on during the drag; the mouse
        // and key messages handled above are not dispatched.
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    CancelLoop();
    return FALSE;
}

CRect CDockContextEx::PlaceInRow(CDockBar* pDockBar, CControlBar* pBar, CRect rect, BOOL bHorz)
{
    CRect rcDock;
    pDockBar->GetWindowRect(rcDock);
    BOOL bMatched = FALSE;
    for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = pDockBar->GetDockedControlBar((int)i);
        if (pOther == NULL || pOther == pBar || pOther->m_hWnd == NULL || !pOther->IsVisible())
            continue;
        CRect rcOther;
        pOther->GetWindowRect(rcOther);
        if (bHorz)
        {
            // A bar belongs to the row when its span holds the middle of rect, its last two pixels
            // not counted: a bar from 0 to 28 takes middles 0 to 25. Each match moves rect behind
            // that bar, so the last match in array order decides the place. With bars ending at
            // 200 and then 350, rect starts at 350.
            const int yMid = (rect.top + rect.bottom) / 2;
            if (rcOther.top <= yMid && yMid < rcOther.bottom - 2)
            {
                rect.OffsetRect(rcOther.right - rect.left, 0);
                bMatched = TRUE;
            }
        }
        else
        {
            const int xMid = (rect.left + rect.right) / 2;
            if (rcOther.left <= xMid && xMid < rcOther.right - 2)
            {
                rect.OffsetRect(0, rcOther.bottom - rect.top);
                bMatched = TRUE;
            }
        }
    }
    // With no other bar in its row or column, rect starts at the dock bar's left or top edge.
    if (!bMatched)
    {
        if (bHorz)
            rect.OffsetRect(rcDock.left - rect.left, 0);
        else
            rect.OffsetRect(0, rcDock.top - rect.top);
    }
    return rect;
}

void CDockContextEx::EndDragEx()
{
    CancelLoop();
    // The handle is kept beside the pointer because docking or floating can destroy the old dock
    // bar, as when the last bar leaves a floating frame. The test at the end checks the handle
    // before it touches the pointer.
    CDockBar* pOldDockBar = m_pBar->m_pDockBar;
    const HWND hOldDockBar = pOldDockBar != NULL ? pOldDockBar->m_hWnd : NULL;

    if (m_dwOverDockStyle != 0)
    {
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar == NULL)
            return;
        const BOOL bVert = (m_dwOverDockStyle & CBRS_ORIENT_VERT) != 0;
        CRect rect = bVert ? m_rectDragVert : m_rectDragHorz;
        const UINT uID = (UINT)_AfxGetDlgCtrlID(pDockBar->m_hWnd);
        // Only the four frame sides have IDs in this range, so a floating dock bar is not
        // remembered. The stored position is the outline before PlaceInRow, in the dock bar's
        // client coordinates.
        if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM)
        {
            m_uMRUDockID = uID;
            m_rectMRUDockPos = rect;
            pDockBar->ScreenToClient(&m_rectMRUDockPos);
        }
        rect = PlaceInRow(pDockBar, m_pBar, rect, !bVert);
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        if (::IsWindow(pDockBar->m_hWnd))
            pDockBar->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    }
    else if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || (IsHorz(m_dwStyle) && !m_bFlip) || (IsVert(m_dwStyle) && m_bFlip))
    {
        // Dynamic bars, horizontal ones that are not flipped and vertical ones that are float in
        // the horizontal form; the rest take the vertical one below. The multi-bar flag is carried
        // over from the dock style.
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
    else
    {
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
    }
    if (hOldDockBar != NULL && ::IsWindow(hOldDockBar))
        pOldDockBar->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}
