/*
 * Lets the user move or resize a rectangle with the mouse, or pull out a new one, and paints its
 * frame and handles. Track finds the handle under the point, and TrackRubberBand starts from a
 * zero-size rectangle; both then enter TrackHandle, which runs its own message loop until release,
 * cancel or loss of capture. In that loop the mouse writes straight into m_rect, AdjustRect
 * enforces the minimum size and DrawTrackerRect shows the moving frame. m_rect may be inverted
 * during and after a drag, so drawing and hit testing work on normalized copies.
 */
#include "fw/RectTracker.h"
#include "fw/DC.h"
#include <cstdlib>

// One set shared by all trackers, indexed by handle number; slots 8 and 9 are for moving.
HCURSOR CRectTracker::s_hCursors[10];

namespace {

// The handle a handle becomes when the rectangle is inverted in x, in y.
const int HANDLE_INVERT_X[8] = {1, 0, 3, 2, 4, 7, 6, 5};
// Both tables are indexed by handle: 0 to 3 are the corners clockwise from top left, 4 to 7 the
// sides clockwise from the top. Inverting in y thus turns 0, top left, into 3, bottom left, and
// leaves 5 and 7, right and left, alone.
const int HANDLE_INVERT_Y[8] = {3, 2, 1, 0, 6, 5, 4, 7};

const int DEFAULT_HANDLE_SIZE = 8;

} // namespace

CRectTracker::CRectTracker()
{
    Construct();
}

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle)
{
    // Has to come first, since Construct resets the rectangle and the style that are set next.
    Construct();
    m_rect.CopyRect(lpSrcRect);
    m_nStyle = nStyle;
}

CRectTracker::~CRectTracker()
{
}

void CRectTracker::Construct()
{
    // The first slot shows whether the cursors are loaded, so only the first tracker loads them.
    // They are shared system cursors and must not be destroyed.
    if (s_hCursors[0] == NULL)
    {
        static const LPCTSTR ids[10] = {
            IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
            IDC_SIZENS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE,
            IDC_SIZEALL, IDC_SIZEALL,
        };
        for (int i = 0; i < 10; ++i)
            s_hCursors[i] = ::LoadCursor(NULL, ids[i]);
    }
    m_nStyle = 0;
    m_rect.SetRectEmpty();
    m_nHandleSize = DEFAULT_HANDLE_SIZE;
    m_sizeMin.cx = m_sizeMin.cy = DEFAULT_HANDLE_SIZE * 2;
    m_bAllowInvert = FALSE;
    m_rectLast.SetRectEmpty();
    m_sizeLast.cx = m_sizeLast.cy = 0;
    m_bErase = FALSE;
    m_bFinalErase = FALSE;
}

// The rectangle passed in, or m_rect for NULL, limits inside handles. With the default size of 8,
// a rectangle of 10 by 40 gets handles of 5; the result does not fall below 1 through this limit.
int CRectTracker::GetHandleSize(LPCRECT lpRect) const
{
    CRect rect = lpRect != NULL ? CRect(lpRect) : m_rect;
    rect.NormalizeRect();
    int nSize = m_nHandleSize;
    if ((m_nStyle & resizeOutside) == 0)
    {
        // inside handles never take more than half of a side
        const int nMax = std::min(rect.Width(), rect.Height()) / 2;
        if (nSize > nMax)
            nSize = std::max(nMax, 1);
    }
    return nSize;
}

// Bit i stands for handle i. The corners (0x0F) are always present; 0x50 adds top and bottom, 0xA0
// right and left, when the side has room for three handles and more than 4 pixels to spare. At
// handle size 8 that means a side of at least 29.
UINT CRectTracker::GetHandleMask() const
{
    UINT mask = 0x0F;
    const int size = m_nHandleSize * 3;
    if (std::abs(m_rect.Width()) - size > 4)
        mask |= 0x50;
    if (std::abs(m_rect.Height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

// Translates between the edge a handle belongs to in m_rect and the place where it appears on
// screen. If left is greater than right, the handle tied to m_rect.left shows on the right. The
// middle and a miss pass through unchanged.
int CRectTracker::NormalizeHit(int nHandle) const
{
    if (nHandle < hitTopLeft || nHandle > hitLeft)
        return nHandle;
    if (m_rect.Width() < 0)
        nHandle = HANDLE_INVERT_X[nHandle];
    if (m_rect.Height() < 0)
        nHandle = HANDLE_INVERT_Y[nHandle];
    return nHandle;
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    int nInflate = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        nInflate = GetHandleSize() - 1;
    if (m_nStyle & (solidLine | dottedLine))
        nInflate = std::max(nInflate, 1);
    rect.InflateRect(nInflate, nInflate);
    *lpTrueRect = rect;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const
{
    CRect rectT = m_rect;
    rectT.NormalizeRect();
    if (m_nStyle & (solidLine | dottedLine))
        rectT.InflateRect(1, 1);
    nHandle = NormalizeHit(nHandle);
    const int size = GetHandleSize();
    // Moving out by one less than the handle size makes a corner handle overlap the frame by one
    // pixel: with left at 100, size 8 and no line style, it covers 93 to 100.
    if (m_nStyle & resizeOutside)
        rectT.InflateRect(size - 1, size - 1);
    int x = rectT.left, y = rectT.top;
    switch (nHandle)
    {
    case hitTopRight: case hitBottomRight: case hitRight: x = rectT.right - size; break;
    // Centres the handle on the side: for edges 0 and 50 and size 8 it starts at 21.
    case hitTop: case hitBottom: x = rectT.left + (rectT.Width() - size) / 2; break;
    default: break;
    }
    switch (nHandle)
    {
    case hitBottomLeft: case hitBottomRight: case hitBottom: y = rectT.bottom - size; break;
    case hitLeft: case hitRight: y = rectT.top + (rectT.Height() - size) / 2; break;
    default: break;
    }
    pHandleRect->SetRect(x, y, x + size, y + size);
}

int CRectTracker::HitTestHandles(CPoint point) const
{
    CRect rect;
    GetTrueRect(&rect);
    if (!rect.PtInRect(point))
        return hitNothing;
    const UINT mask = GetHandleMask();
    if (m_nStyle & (resizeInside | resizeOutside))
    {
        // Handles come before the middle, because inside handles lie on the area that would
        // otherwise count as a move. The lowest number wins where handles overlap, so corners go
        // before sides. The index returned names the edge in m_rect, not its place on screen.
        for (int i = 0; i < 8; ++i)
        {
            if (mask & (1u << i))
            {
                GetHandleRect(i, &rect);
                if (rect.PtInRect(point))
                    return i;
            }
        }
    }
    if ((m_nStyle & hatchedBorder) == 0)
    {
        rect = m_rect;
        rect.NormalizeRect();
        if (m_nStyle & (solidLine | dottedLine))
            rect.InflateRect(1, 1);
        if (!rect.PtInRect(point))
            return hitNothing;
    }
    return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const
{
    return HitTestHandles(point);
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (nHitTest != HTCLIENT || pWnd == NULL)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    pWnd->ScreenToClient(&point);
    int nHandle = HitTestHandles(point);
    if (nHandle < 0)
        return FALSE;
    // The cursor must fit what the user sees, so the handle is translated to its place on screen
    // first.
    nHandle = NormalizeHit(nHandle);
    if (nHandle == hitMiddle)
    {
        CRect rect = m_rect;
        rect.NormalizeRect();
        if ((m_nStyle & hatchedBorder) && !rect.PtInRect(point))
            nHandle = 9;
    }
    ::SetCursor(s_hCursors[nHandle]);
    return TRUE;
}

// Hands out pointers into m_rect for the edges a handle moves, NULL for an axis it leaves alone,
// so that TrackHandle and AdjustRect need no case for each handle. Moving uses the top left
// corner. px and py are optional and receive the current edge values, or 0 where there is no edge.
void CRectTracker::GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py)
{
    if (nHandle == hitMiddle)
        nHandle = hitTopLeft;
    *ppx = NULL;
    *ppy = NULL;
    switch (nHandle)
    {
    case hitTopLeft: *ppx = &m_rect.left; *ppy = &m_rect.top; break;
    case hitTopRight: *ppx = &m_rect.right; *ppy = &m_rect.top; break;
    case hitBottomRight: *ppx = &m_rect.right; *ppy = &m_rect.bottom; break;
    case hitBottomLeft: *ppx = &m_rect.left; *ppy = &m_rect.bottom; break;
    case hitTop: *ppy = &m_rect.top; break;
    case hitRight: *ppx = &m_rect.right; break;
    case hitBottom: *ppy = &m_rect.bottom; break;
    case hitLeft: *ppx = &m_rect.left; break;
    default: break;
    }
    if (px != NULL)
        *px = *ppx != NULL ? (int)**ppx : 0;
    if (py != NULL)
        *py = *ppy != NULL ? (int)**ppy : 0;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT)
{
    if (nHandle == hitMiddle)
        return;
    LONG *px, *py;
    GetModifyPointers(nHandle, &px, &py, NULL, NULL);
    // keep the minimum size by moving the side that is being dragged
    const int nWidth = m_rect.Width();
    // Without inversion a negative width also counts as too small, which stops the dragged side
    // before it crosses the other. With minimum 16 and right at 100, dragging left to 95 sets it
    // to 84. If inversion is allowed, dragging it to 105 gives width -5, sign -1 and left 116.
    if (px != NULL && (m_bAllowInvert ? std::abs(nWidth) : nWidth) < m_sizeMin.cx)
    {
        const int nSign = (m_bAllowInvert && nWidth < 0) ? -1 : 1;
        if (px == &m_rect.left)
            m_rect.left = m_rect.right - nSign * m_sizeMin.cx;
        else
            m_rect.right = m_rect.left + nSign * m_sizeMin.cx;
    }
    const int nHeight = m_rect.Height();
    if (py != NULL && (m_bAllowInvert ? std::abs(nHeight) : nHeight) < m_sizeMin.cy)
    {
        const int nSign = (m_bAllowInvert && nHeight < 0) ? -1 : 1;
        if (py == &m_rect.top)
            m_rect.top = m_rect.bottom - nSign * m_sizeMin.cy;
        else
            m_rect.bottom = m_rect.top + nSign * m_sizeMin.cy;
    }
}

// Empty hook: TrackHandle calls it with the former rectangle once m_rect holds the new one, and
// also on button release when nothing changed.
void CRectTracker::OnChangedRect(const CRect&)
{
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    CRect rect(lpRect);
    rect.NormalizeRect();
    // lpRect is in client coordinates of pWnd while the device context belongs to the clip window,
    // so the corners are converted by way of the screen.
    if (pWndClipTo != NULL && pWnd != NULL)
    {
        pWnd->ClientToScreen(&rect);
        pWndClipTo->ScreenToClient(&rect);
    }
    CSize size(0, 0);
    // On the final erase the frame thickness stays 0: DrawDragRect then removes the last frame and
    // draws no new one.
    if (!m_bFinalErase)
    {
        if (m_nStyle & resizeOutside)
        {
            size.cx = size.cy = std::max(1, GetHandleSize(rect) - 1);
            rect.InflateRect(size);
        }
        else
            size.cx = size.cy = 1;
    }
    pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast);
    // Remembered in the coordinates of the device context, after conversion and inflating, because
    // the next call has to erase exactly these pixels.
    m_rectLast = rect;
    m_sizeLast = size;
}

void CRectTracker::Draw(CDC* pDC) const
{
    const int nSaved = pDC->SaveDC();
    // m_rect is in pixels, so mapping mode and origins are reset; RestoreDC brings back the
    // caller's settings at the end.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect rect = m_rect;
    rect.NormalizeRect();
    // Declared outside the block so that it outlives RestoreDC, which deselects it; a pen must not
    // be deleted while selected.
    CPen penDotted;
    if (m_nStyle & (solidLine | dottedLine))
    {
        if (m_nStyle & dottedLine)
        {
            penDotted.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
            pDC->SelectObject(&penDotted);
        }
        else
            pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SetROP2(R2_COPYPEN);
        CRect frame = rect;
        frame.InflateRect(1, 1);
        pDC->Rectangle(frame);
    }
    if (m_nStyle & (resizeInside | resizeOutside))
    {
        const UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
        {
            if (mask & (1u << i))
            {
                CRect handle;
                GetHandleRect(i, &handle);
                pDC->FillSolidRect(handle, RGB(0, 0, 0));
            }
        }
    }
    pDC->RestoreDC(nSaved);
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    const int nHandle = HitTestHandles(point);
    if (nHandle < 0)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert)
{
    m_bAllowInvert = bAllowInvert;
    // Replaces the former rectangle before tracking starts. If the call returns FALSE, m_rect is
    // left as this zero-size one at the point.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, pWnd, point, NULL);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo)
{
    if (pWnd == NULL || ::GetCapture() != NULL)
        return FALSE;
    // Keeps temporary window and DC objects alive while the loop dispatches messages, which could
    // otherwise trigger their cleanup.
    AfxLockTempMaps();
    pWnd->SetCapture();
    pWnd->UpdateWindow();

    const CRect rectSave = m_rect;
    const int nWidth = m_rect.Width();
    const int nHeight = m_rect.Height();
    LONG *px, *py;
    int xDiff, yDiff;
    GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
    // Keeps the distance between the click and the edge, so the edge does not jump to the cursor.
    // A click at 103 on an edge at 100 gives 3, and a mouse at 120 puts the edge at 117.
    xDiff = point.x - xDiff;
    yDiff = point.y - yDiff;

    m_bFinalErase = FALSE;
    m_bErase = FALSE;
    m_rectLast.SetRectEmpty();
    // Empty last values tell the first DrawDragRect that there is no earlier frame to erase.
    m_sizeLast.cx = m_sizeLast.cy = 0;
    CDC* pDrawDC = pWndClipTo != NULL ? pWndClipTo->GetDCEx(NULL, DCX_CACHE) : pWnd->GetDC();
    BOOL bMoved = FALSE;
    for (;;)
    {
        MSG msg;
        // GetMessage has consumed WM_QUIT, so it is posted again for the outer message loop.
        if (!::GetMessage(&msg, NULL, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // The coordinates below are relative to pWnd only while it holds the capture; tracking
        // ends once another window takes it.
        if (::GetCapture() != pWnd->GetSafeHwnd())
            break;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE)
        {
            const CRect rectOld = m_rect;
            // The cast through short keeps the sign: left of or above the client area the words
            // are negative, so 0xFFFB is read as -5.
            const int x = (int)(short)LOWORD(msg.lParam);
            const int y = (int)(short)HIWORD(msg.lParam);
            if (px != NULL)
                *px = x - xDiff;
            if (py != NULL)
                *py = y - yDiff;
            if (nHandle == hitMiddle)
            {
                // Only the top left corner followed the mouse; the other edges are rebuilt from
                // the starting size so that a move does not resize.
                m_rect.right = m_rect.left + nWidth;
                m_rect.bottom = m_rect.top + nHeight;
            }
            AdjustRect(nHandle, &m_rect);
            m_bFinalErase = (msg.message == WM_LBUTTONUP);
            if (!rectOld.EqualRect(&m_rect) || m_bFinalErase)
            {
                if (bMoved)
                {
                    m_bErase = TRUE;
                    DrawTrackerRect(&rectOld, pWndClipTo, pDrawDC, pWnd);
                }
                // Runs after the frame has been erased on release, so a repaint from the hook is
                // not followed by that erase.
                OnChangedRect(rectOld);
                if (msg.message != WM_LBUTTONUP)
                    bMoved = TRUE;
            }
            if (m_bFinalErase)
                break;
            if (!rectOld.EqualRect(&m_rect))
            {
                m_bErase = FALSE;
                DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
            }
            continue;
        }
        // Escape or the right button cancels: the frame is removed using the current position, and
        // only then is the starting rectangle restored.
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
        {
            if (bMoved)
            {
                m_bErase = m_bFinalErase = TRUE;
                DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
            }
            m_rect = rectSave;
            break;
        }
        // Other keys are dropped, so no keyboard command runs in the middle of a drag; remaining
        // messages, such as painting, are dispatched as usual.
        if (msg.message == WM_KEYDOWN)
            continue;
        ::DispatchMessage(&msg);
    }

    if (pWndClipTo != NULL)
        pWndClipTo->ReleaseDC(pDrawDC);
    else
        pWnd->ReleaseDC(pDrawDC);
    if (::GetCapture() == pWnd->GetSafeHwnd())
        ::ReleaseCapture();
    // the window may be a temporary object of the caller: it stays
    AfxUnlockTempMaps(FALSE);
    // Without a change seen during a mouse move, a release counts as a plain click and the
    // starting rectangle returns.
    if (!bMoved)
        m_rect = rectSave;
    m_bFinalErase = FALSE;
    m_bErase = FALSE;
    // Compares start and end, so dragging away and back to the same place also returns FALSE.
    return !rectSave.EqualRect(&m_rect);
}
