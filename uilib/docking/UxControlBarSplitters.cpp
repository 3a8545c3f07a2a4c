// CUxControlBar: tracking the row splitter (the thickness of the bar's row)
// and the in-row splitters (length moved between the bar and its
// neighbour), with an inverted tracker line while the button is held.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxForegroundWatch.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include <vector>

namespace {

// Picks the queued messages that end a resize without applying it, among them any key press or
// release. WM_LBUTTONUP isn't in the list, so RunResizeLoop dispatches the normal release to the
// window.
bool IsResizeCancelMessage(UINT n, bool bRow)
{
    if (n >= WM_KEYFIRST && n <= WM_SYSDEADCHAR)
        return true;
    switch (n)
    {
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    // The two kinds of resize differ here: a non-client release cancels only the row resize, a
    // non-client press only the in-row one.
    case WM_NCLBUTTONUP:
        return bRow;
    case WM_NCLBUTTONDOWN:
        return !bRow;
    default:
        return false;
    }
}

// Builds a checkerboard brush: the rows alternate between 0x5555 and 0xAAAA. The pattern brush
// keeps its own copy of the bitmap, which can go at once; the caller must delete the brush.
HBRUSH MakeHalftone()
{
    WORD bits[8];
    for (int i = 0; i < 8; i++)
        bits[i] = (WORD)(0x5555 << (i & 1));
    HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH hbr = ::CreatePatternBrush(hbm);
    ::DeleteObject(hbm);
    return hbr;
}

// Inverts rc (screen) in the frame's window.
void InvertInFrame(CFrameWnd* pFrame, CRect rc)
{
    // PATINVERT is an exclusive-or, so a second call with the same rectangle restores the pixels.
    // The trackers rely on this to erase their line.
    if (pFrame == NULL || rc.IsRectEmpty())
        return;
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    rc.OffsetRect(-rcFrame.left, -rcFrame.top);
    // The window DC matches the offset from the frame's corner just applied. Without
    // DCX_CLIPCHILDREN the line also runs across the frame's child windows, and
    // DCX_LOCKWINDOWUPDATE lets it show while window updates are locked.
    HDC hdc = ::GetDCEx(pFrame->m_hWnd, NULL, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hdc == NULL)
        return;
    HBRUSH hbr = MakeHalftone();
    HGDIOBJ hOld = ::SelectObject(hdc, hbr);
    ::PatBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), PATINVERT);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hbr);
    ::ReleaseDC(pFrame->m_hWnd, hdc);
}

// The rows of a dock bar: each a list of its entries' bars (NULL-free).
std::vector<std::vector<CControlBar*>> RowsOf(CDockBar* pDock)
{
    // Starts with one open row and skips index 0, which in a CDockBar is the leading NULL. The
    // entries NULL, A, B, NULL, placeholder, NULL, C, NULL give the rows {A, B} and {C}: rows
    // without a real bar vanish, hidden bars stay.
    std::vector<std::vector<CControlBar*>> rows(1);
    for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); i++)
    {
        void* p = pDock->m_arrBars[i];
        if (p == NULL)
        {
            if (!rows.back().empty())
                rows.emplace_back();
            continue;
        }
        if (!CDockBar::IsPlaceHolder(p))
            rows.back().push_back((CControlBar*)p);
    }
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

} // namespace

// TRUE when the row resizer lies below or to the right of the row, as on top and left docks. The
// sign of the thickness calculation and the search for the adjacent row depend on it.
BOOL CUxControlBar::IsRowSplitterAfterRow() const
{
    if (m_pDockSite != NULL)
    {
        UINT n = GetDockBarID();
        return n == UX_DOCKBAR_TOP || n == UX_DOCKBAR_LEFT;
    }
    return (m_dwStyle & (0x2800 | 0x1400)) != 0;
}

// Pumps messages until the tracking flag nFlag is cleared, which StopRowResizing and
// StopSplitterResizing do. Both loops test the flag, because a dispatched message may end the
// resize.
void CUxControlBar::RunResizeLoop(UINT nFlag)
{
    const bool bRow = nFlag == UXTF_ROW_RESIZING;
    HWND hWnd = m_hWnd;
    const CUxForegroundWatch watch(hWnd);
    while ((m_nTrackFlags & nFlag) != 0 && ::IsWindow(hWnd))
    {
        ::WaitMessage();
        MSG msg;
        // Only peeks, so a message that cancels the resize stays in the queue and is handled
        // normally afterwards.
        while ((m_nTrackFlags & nFlag) != 0 && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (watch.TakeTick(msg) && !CUxForegroundWatch::IsLost())
                continue;
            // Another application in front ends it as WM_ACTIVATEAPP would.
            if (CUxForegroundWatch::IsLost() || IsResizeCancelMessage(msg.message, bRow))
            {
                if (bRow)
                    StopRowResizing(TRUE);
                else
                    StopSplitterResizing(TRUE);
                break;
            }
            if (!AfxPumpMessage())
            {
                ::PostQuitMessage(0);
                break;
            }
        }
    }
}

// ---- the row splitter --------------------------------------------------------

void CUxControlBar::StartRowResizing()
{
    CancelToolTips();
    m_nTrackFlags |= UXTF_ROW_RESIZING;
    CUxCaptureOwner::SetCapture(m_hWnd);
    const BOOL bHorz = IsDockedHorizontally();
    // Starting from the present thickness means that a release without a move changes nothing.
    m_nTrackValue = bHorz ? m_sizeDockedH.cy : m_sizeDockedV.cx;
    // Without live resizing the line is drawn here, moved by OnRowResizingMove and erased by
    // StopRowResizing. Each drawing needs exactly one matching erasure.
    if (!IsLiveRowResizing())
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nTrackPos = bHorz ? pt.y : pt.x;
        DrawRowTracker();
    }
    RunResizeLoop(UXTF_ROW_RESIZING);
}

// Turns the pointer position into a new row thickness. Live mode stores it and lays out at once,
// otherwise only the tracker line moves.
void CUxControlBar::OnRowResizingMove()
{
    if (m_pDockSite == NULL)
        return;
    const BOOL bHorz = IsDockedHorizontally();
    CRect rcFrame, rcWnd;
    m_pDockSite->GetWindowRect(&rcFrame);
    GetWindowRect(&rcWnd);
    const int nMin = bHorz ? GetMinHeight() : GetMinWidth();
    const int nMax = (bHorz ? rcFrame.Height() : rcFrame.Width()) - nMin;
    if (nMax <= 0 || (bHorz ? rcFrame.Height() : rcFrame.Width()) <= 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    const int o = bHorz ? pt.y - rcWnd.top : pt.x - rcWnd.left;
    const int h = (bHorz ? m_rcRowResizer.Height() : m_rcRowResizer.Width()) / 2;
    const int nThick = bHorz ? m_sizeDockedH.cy : m_sizeDockedV.cx;
    // The half splitter h puts the pointer in the middle of the strip. With h = 2, a top dock and
    // the pointer 150 below the bar's top, the result is 152. On a bottom dock 100 thick with the
    // pointer 20 above its top, o is -20 and the result 122.
    int n = IsRowSplitterAfterRow() ? o + h : nThick + h - o;
    // With a minimum of 20 and a frame of 600 the thickness stays between 40 and 580. The upper
    // limit is applied last and wins if the two cross.
    if (n < 2 * nMin)
        n = 2 * nMin;
    m_nTrackValue = std::min(n, nMax);
    if (m_nTrackValue == nThick)
        return;
    if (IsLiveRowResizing())
    {
        // All resizable bars of the row get the same thickness, so the row stays even.
        CArray<CUxControlBar*, CUxControlBar*> row;
        GetRowResizableBars(row, FALSE);
        for (INT_PTR i = 0; i < row.GetSize(); i++)
            (bHorz ? row[i]->m_sizeDockedH.cy : row[i]->m_sizeDockedV.cx) = m_nTrackValue;
        m_pDockSite->RecalcLayout();
        if (CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)m_pDockBar))
            pDock->RefreshNestedLayout();
        return;
    }
    // The first call erases the line at the old position, the second draws it at the new one;
    // m_nTrackPos may change only between them.
    DrawRowTracker();
    m_nTrackPos = bHorz ? pt.y : pt.x;
    DrawRowTracker();
}

void CUxControlBar::StopRowResizing(BOOL bCancel)
{
    if ((m_nTrackFlags & UXTF_ROW_RESIZING) == 0)
        return;
    // Cleared before the capture is released, so a nested call during the release returns at the
    // check above.
    m_nTrackFlags &= ~UXTF_ROW_RESIZING;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Live moves have already stored the size, and no line was drawn that needs erasing.
    if (IsLiveRowResizing())
        return;
    // Must come before any layout change: the line's rectangle is worked out from the dock bar and
    // resizer, and only the same rectangle erases it.
    DrawRowTracker();
    const BOOL bHorz = IsDockedHorizontally();
    const int nThick = bHorz ? m_sizeDockedH.cy : m_sizeDockedV.cx;
    if (!bCancel && m_nTrackValue != nThick && m_pDockBar != NULL)
    {
        CArray<CUxControlBar*, CUxControlBar*> row;
        GetRowResizableBars(row, FALSE);
        const int nOld = row.GetSize() > 0 ? (bHorz ? row[0]->m_sizeDockedH.cy : row[0]->m_sizeDockedV.cx) : nThick;
        for (INT_PTR i = 0; i < row.GetSize(); i++)
            (bHorz ? row[i]->m_sizeDockedH.cy : row[i]->m_sizeDockedV.cx) = m_nTrackValue;
        // The length the row gave up, negative if it grew. Going from 100 to 130 gives -30, and an
        // adjacent row of 80 becomes 50.
        const int d = nOld - m_nTrackValue;
        // The adjacent row keeps the dock bar's total thickness.
        std::vector<std::vector<CControlBar*>> rows = RowsOf(m_pDockBar);
        int nRow = -1;
        for (size_t r = 0; r < rows.size() && nRow < 0; r++)
            for (CControlBar* p : rows[r])
                if (p == this)
                    nRow = (int)r;
        const bool bAfter = IsRowSplitterAfterRow() != FALSE;
        // Goes from this row towards the splitter's side and stops at the first row with a visible
        // bar. If there is none, or this bar wasn't found, only the tracked row changes.
        for (int r = nRow + (bAfter ? 1 : -1); nRow >= 0 && r >= 0 && r < (int)rows.size(); r += bAfter ? 1 : -1)
        {
            bool bAny = false;
            for (CControlBar* p : rows[r])
            {
                if (!p->IsVisible())
                    continue;
                bAny = true;
                CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, p);
                // Fixed bars keep their size but still mark the row as the adjacent one.
                if (u != NULL && !u->HasFixedLayout())
                    (bHorz ? u->m_sizeDockedH.cy : u->m_sizeDockedV.cx) += d;
            }
            if (bAny)
                break;
        }
    }
    if (!bCancel && m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
    if (m_pDockBar != NULL && ::IsWindow(m_pDockBar->m_hWnd))
        m_pDockBar->RedrawWindow(NULL, NULL, 0x0B85);
}

// Inverts a line as long as the dock bar, centred on m_nTrackPos. Half the strip is rounded down,
// so a 5-pixel resizer gives a 4-pixel line.
void CUxControlBar::DrawRowTracker()
{
    if (m_pDockBar == NULL)
        return;
    CRect rc;
    m_pDockBar->GetWindowRect(&rc);
    if (rc.IsRectEmpty())
        return;
    if (IsDockedHorizontally())
    {
        const int h = m_rcRowResizer.Height() / 2;
        rc.top = m_nTrackPos - h;
        rc.bottom = m_nTrackPos + h;
    }
    else
    {
        const int h = m_rcRowResizer.Width() / 2;
        rc.left = m_nTrackPos - h;
        rc.right = m_nTrackPos + h;
    }
    InvertInFrame(GetDockingFrame(), rc);
}

// ---- the in-row splitters -----------------------------------------------------

void CUxControlBar::StartSplitterResizing()
{
    CancelToolTips();
    m_nTrackFlags |= UXTF_SPLITTER_RESIZING;
    CUxCaptureOwner::SetCapture(m_hWnd);
    if (!IsLiveSplitterResizing())
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        m_nTrackPos = IsDockedHorizontally() ? pt.x : pt.y;
        // The value is the length this bar gives away; 0 means that a release without a move
        // applies nothing.
        m_nTrackValue = 0;
        DrawSplitterTracker();
    }
    RunResizeLoop(UXTF_SPLITTER_RESIZING);
}

// Works out the length wanted for this bar and keeps the difference in m_nTrackValue. Live mode
// applies it at once, otherwise the line moves within limits.
void CUxControlBar::OnSplitterResizingMove()
{
    const BOOL bHorz = IsDockedHorizontally();
    const bool bPrev = (m_nNcFlags & UXNC_RESIZING_PREV) != 0;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    CPoint pt;
    ::GetCursorPos(&pt);
    const int L = bHorz ? rcWnd.Width() : rcWnd.Height();
    const int m = bHorz ? GetMinWidth() : GetMinHeight();
    const int o = bHorz ? pt.x - rcWnd.left : pt.y - rcWnd.top;
    const CRect& rcSplit = bPrev ? m_rcSplitterPrev : m_rcSplitterNext;
    const int h = (bHorz ? rcSplit.Width() : rcSplit.Height()) / 2;
    // For a bar 200 long with h = 2, the pointer at 150 on the next splitter gives 152, so 48 goes
    // to the neighbour. On the previous splitter at 30 it gives 172, so 28 goes.
    int n = bPrev ? L + h - o : o + h;
    if (n < m)
        n = m;
    m_nTrackValue = L - n;
    if (n == L)
        return;
    if (IsLiveSplitterResizing())
    {
        ApplySplitterValue(m_nTrackValue, bPrev);
        return;
    }
    // The tracker stays where every bar keeps at least its minimum.
    CArray<CControlBar*, CControlBar*> row;
    int nThis = -1;
    GetRowBars(row, NULL, &nThis);
    CRect rcDock;
    if (m_pDockBar != NULL)
        m_pDockBar->GetWindowRect(&rcDock);
    // The shortest length a bar can take: its minimum if it is resizable, otherwise its present
    // window length.
    auto lengthOf = [&](CControlBar* p) {
        CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, p);
        if (u != NULL && !u->HasFixedLayout())
            return bHorz ? u->GetMinWidth() : u->GetMinHeight();
        CRect rc;
        p->GetWindowRect(&rc);
        return bHorz ? rc.Width() : rc.Height();
    };
    int nLow, nHigh;
    if (bPrev)
    {
        nLow = bHorz ? rcDock.left : rcDock.top;
        for (int i = 0; i <= nThis && i < (int)row.GetSize(); i++)
            nLow += lengthOf(row[i]);
        nHigh = (bHorz ? rcWnd.right : rcWnd.bottom) - m;
    }
    else
    {
        // If this bar starts at 100 with a minimum of 30, the dock ends at 800 and the following
        // bars need 50 and 40, the line may move between 130 and 710.
        nLow = (bHorz ? rcWnd.left : rcWnd.top) + m;
        nHigh = bHorz ? rcDock.right : rcDock.bottom;
        for (int i = nThis + 1; i < (int)row.GetSize(); i++)
            nHigh -= lengthOf(row[i]);
    }
    DrawSplitterTracker();
    int nPos = bHorz ? pt.x : pt.y;
    nPos = std::max(nPos, nLow);
    nPos = std::min(nPos, nHigh);
    m_nTrackPos = nPos;
    DrawSplitterTracker();
}

// Hands t (the length this bar gives away) to the neighbour in the tracked
// direction; a neighbour that would fall below its minimum stops there and
// this bar gives less.
void CUxControlBar::ApplySplitterValue(int t, bool bPrev)
{
    const BOOL bHorz = IsDockedHorizontally();
    CArray<CUxControlBar*, CUxControlBar*> row;
    int nThis = -1;
    GetRowResizableBars(row, FALSE, NULL, &nThis);
    CUxControlBar* pNeighbour = NULL;
    if (nThis >= 0)
    {
        // The list comes from GetRowResizableBars, not from all the bars in the row, so the
        // neighbour need not be the adjacent window.
        const int nNext = nThis + (bPrev ? -1 : 1);
        if (nNext >= 0 && nNext < (int)row.GetSize())
            pNeighbour = row[nNext];
    }
    const int m = bHorz ? GetMinWidth() : GetMinHeight();
    int nMine = GetStoredLength(bHorz);
    if (pNeighbour != NULL)
    {
        int nTheirs = pNeighbour->GetStoredLength(bHorz) + t;
        const int nTheirMin = pNeighbour->GetMinLength(bHorz);
        // With 200 here, 60 there, a minimum of 50 and t = -30, the neighbour would drop to 30. It
        // stops at 50, the missing 20 comes off this bar, and subtracting t then gives 210, so the
        // total stays 260.
        if (nTheirs < nTheirMin)
        {
            nMine -= nTheirMin - nTheirs;
            nTheirs = nTheirMin;
        }
        pNeighbour->SetStoredLength(bHorz, nTheirs);
    }
    nMine -= t;
    // This bar's own minimum is enforced last, also when no neighbour was found to take the
    // length.
    SetStoredLength(bHorz, std::max(nMine, m));
    if (m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
    if (IsLiveSplitterResizing())
        if (CUxDockBar* pDock = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)m_pDockBar))
            pDock->RefreshNestedLayout();
}

void CUxControlBar::StopSplitterResizing(BOOL bCancel)
{
    if ((m_nTrackFlags & UXTF_SPLITTER_RESIZING) == 0)
        return;
    m_nTrackFlags &= ~UXTF_SPLITTER_RESIZING;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (IsLiveSplitterResizing())
        return;
    // Erased before ApplySplitterValue, whose new layout would change the window and splitter
    // rectangles the line is built from.
    DrawSplitterTracker();
    // The direction flag is still the one set at the button press, so the length goes to the same
    // neighbour that was tracked.
    if (!bCancel && m_nTrackValue != 0)
        ApplySplitterValue(m_nTrackValue, (m_nNcFlags & UXNC_RESIZING_PREV) != 0);
    if (m_pDockBar != NULL && ::IsWindow(m_pDockBar->m_hWnd))
        m_pDockBar->RedrawWindow(NULL, NULL, 0x0B85);
}

// Inverts a line across the bar's thickness at m_nTrackPos, a screen position that may lie outside
// the bar; this is why it is drawn in the frame. UXNC_RESIZING_PREV must not change while the line
// is visible, or the next call may not erase it.
void CUxControlBar::DrawSplitterTracker()
{
    CRect rc;
    GetWindowRect(&rc);
    const CRect& rcSplit = (m_nNcFlags & UXNC_RESIZING_PREV) ? m_rcSplitterPrev : m_rcSplitterNext;
    if (IsDockedHorizontally())
    {
        const int h = rcSplit.Width() / 2;
        rc.left = m_nTrackPos - h;
        rc.right = m_nTrackPos + h;
    }
    else
    {
        const int h = rcSplit.Height() / 2;
        rc.top = m_nTrackPos - h;
        rc.bottom = m_nTrackPos + h;
    }
    InvertInFrame(GetDockingFrame(), rc);
}
