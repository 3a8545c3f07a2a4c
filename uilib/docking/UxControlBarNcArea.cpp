// The non-client area of a docked bar: caption with its buttons, splitters
// towards the row neighbours and the row resizer; measured, hit-tested,
// painted and clicked here.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockTarget.h"
#include "uilib/docking/UxMiniDockFrameWnd.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxBarNcAreaButtonClose.h"
#include "uilib/docking/UxBarNcAreaButtonMenu.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"
#include "uilib/UxGlobals.h"
#include "fw/MiniDockFrameWnd.h"

// Splits a docked bar's window rectangle into strips and a client area, then answers the mouse and
// paints from the stored result. OnNcCalcSizeBar fills m_rcGripper, m_rcRowResizer,
// m_rcSplitterNext and m_rcSplitterPrev in window coordinates, so it has to run before the hit
// tests, painting and cursor code that read them. Those methods subtract the window's top-left
// corner from a screen point before comparing. UXNC_BUTTON_HOT, set by the hit test, decides
// whether a later button release goes to the caption buttons or ends a resize.
BOOL CUxControlBar::QueryGripper(BOOL* pbCaptionAtTop, BOOL* pbTextOnCaption)
{
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = FALSE;
    if (pbTextOnCaption != NULL)
        *pbTextOnCaption = FALSE;
    // Both outputs are already FALSE here, so a caller may use them even when the answer is that
    // there is no docked caption.
    if (GetSafeHwnd() == NULL || (m_dwStyle & CBRS_GRIPPER) == 0 || IsFloating())
        return FALSE;
    // A vertically docked bar has its caption on top regardless of the flag. A horizontally docked
    // one needs UXBF_CAPTION_AT_TOP, otherwise the caption runs down its left side.
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = (m_nBarFlags & UXBF_CAPTION_AT_TOP) || IsDockedVertically();
    if (pbTextOnCaption != NULL)
        *pbTextOnCaption = TRUE;
    return TRUE;
}

// Finds which sides of the bar get a border by walking the dock bar's entry array, where NULL ends
// a row. On a top dock with NULL, A, NULL, this, C, NULL, row A gives bTop TRUE, the missing
// predecessor gives bLeft FALSE, and C keeps bRight TRUE.
void CUxControlBar::CalcNcBorders(BOOL& bLeft, BOOL& bTop, BOOL& bRight, BOOL& bBottom)
{
    // The early returns below, such as those for a fixed layout, a hidden bar or a dock bar with a
    // single entry, leave all four borders on.
    bLeft = bTop = bRight = bBottom = TRUE;
    if (HasFixedLayout() || !IsVisible() || m_pDockSite == NULL || m_pDockBar == NULL ||
        !m_pDockBar->IsKindOf(RUNTIME_CLASS(CUxDockBar)) || m_pDockBar->m_arrBars.GetSize() <= 1)
        return;
    CUxDockBar* pDock = (CUxDockBar*)m_pDockBar;
    bool bFound = false, bNoPrev = true, bNoNext = true, bRowsBefore = false, bRowsAfter = false;
    bool bInRow = false;   // the walk is in this bar's row
    bool bRowHasVisible = false;
    for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); i++)
    {
        void* p = pDock->m_arrBars[i];
        if (p == NULL)
        {
            // A finished row counts as lying before this one only if it held a visible bar; rows
            // of hidden bars or placeholders don't.
            if (!bFound && bRowHasVisible)
                bRowsBefore = true;
            bRowHasVisible = false;
            bInRow = false;
            continue;
        }
        if (CDockBar::IsPlaceHolder(p))
            continue;
        CControlBar* pBar = (CControlBar*)p;
        if (pBar == this)
        {
            bFound = true;
            bInRow = true;
            continue;
        }
        if (!pBar->IsVisible())
            continue;
        if (!bFound)
        {
            bRowHasVisible = true;
            bool bSameRow = true;
            // A visible bar met before this one may belong to an earlier row. Looking ahead for a
            // NULL before this bar tells the two cases apart.
            for (INT_PTR j = i + 1; j < pDock->m_arrBars.GetSize(); j++)
            {
                if (pDock->m_arrBars[j] == NULL)
                {
                    bSameRow = false;
                    break;
                }
                if (pDock->m_arrBars[j] == this)
                    break;
            }
            if (bSameRow)
                bNoPrev = false;
        }
        else if (bInRow)
            bNoNext = false;
        else
            bRowsAfter = true;
    }
    // A bar absent from the array keeps all four borders, whatever the walk has gathered so far.
    if (!bFound)
        return;
    UINT nID = pDock->GetDlgCtrlID();
    if (pDock->m_nRing < 1)
        return;
    // The side facing the middle of the frame is left TRUE in each case, and OnNcCalcSizeBar puts
    // the row resizer there.
    switch (nID)
    {
    case UX_DOCKBAR_TOP:
        bTop = bRowsBefore;
        if (bNoPrev) bLeft = FALSE;
        if (bNoNext) bRight = FALSE;
        break;
    case UX_DOCKBAR_BOTTOM:
        bBottom = bRowsAfter;
        if (bNoPrev) bLeft = FALSE;
        if (bNoNext) bRight = FALSE;
        break;
    case UX_DOCKBAR_LEFT:
        bLeft = bRowsBefore;
        if (bNoPrev) bTop = FALSE;
        if (bNoNext) bBottom = FALSE;
        break;
    case UX_DOCKBAR_RIGHT:
        bRight = bRowsAfter;
        if (bNoPrev) bTop = FALSE;
        if (bNoNext) bBottom = FALSE;
        break;
    }
}

// Turns rgrc[0] from the window rectangle into the client rectangle by cutting strips off its
// edges. Say a top-docked window is 200 x 100 with 4-pixel splitters, a following neighbour and a
// 16-pixel caption on top. The next splitter is then x 196 to 200, the row resizer y 96 to 100,
// the caption y 0 to 16, and the client runs from (0,17) to (196,96).
void CUxControlBar::OnNcCalcSizeBar(NCCALCSIZE_PARAMS* lpncsp)
{
    CRect& rc = *(CRect*)&lpncsp->rgrc[0];
    // Floating returns before the strips are cleared, so they keep their last docked values. The
    // methods that read them test IsFloating first.
    if (IsFloating())
    {
        if (HasFixedLayout())
            rc.OffsetRect(-rc.left, -rc.top);
        else
            rc.DeflateRect(1, 1);
        return;
    }
    CRect rcWindow(rc);
    BOOL bLeft, bTop, bRight, bBottom;
    CalcNcBorders(bLeft, bTop, bRight, bBottom);
    // A strip not set again below stays empty, and PtInRect never matches an empty rectangle, so a
    // border that has gone can't be hit.
    m_rcGripper.SetRectEmpty();
    m_rcRowResizer.SetRectEmpty();
    m_rcSplitterNext.SetRectEmpty();
    m_rcSplitterPrev.SetRectEmpty();
    m_nNcExtraWidth = m_nSplitterWidth;
    m_nNcExtraHeight = m_nSplitterHeight;
    BOOL bCaptionAtTop = FALSE;
    BOOL bCaption = QueryGripper(&bCaptionAtTop, NULL);

    // Window coordinates from here on.
    CRect rcW(0, 0, rcWindow.Width(), rcWindow.Height());
    // Shrinks as each strip is taken. The order of the cuts therefore decides which strip gets a
    // shared corner.
    CRect rcInside(rcW);
    int nLeftStrip = 0, nTopStrip = 0;
    if (HasFixedLayout())
    {
        CUxPaintManagerPtr::Instance()->DeflateBarNcArea(this, &rcInside);
        nLeftStrip = rcInside.left;
        nTopStrip = rcInside.top;
    }
    else if (!IsChildMode())
    {
        CArray<CControlBar*, CControlBar*> row;
        int nThis = -1;
        GetRowBars(row, NULL, &nThis);
        // A splitter on the leading side is needed only when a fixed bar stands between this bar
        // and an earlier resizable one. In the row A (resizable), T (fixed), this, the bar gets
        // one; in the row A, this, the next splitter of A already does the job.
        bool bPrevSplitter = false;
        if (nThis > 0)
        {
            bool bResizableEarlier = false;
            for (int i = 0; i < nThis; i++)
                if (row[i]->IsKindOf(RUNTIME_CLASS(CUxControlBar)) && !((CUxControlBar*)row[i])->HasFixedLayout())
                    bResizableEarlier = true;
            CControlBar* pJustBefore = row[nThis - 1];
            bool bBeforeResizable = pJustBefore->IsKindOf(RUNTIME_CLASS(CUxControlBar)) &&
                !((CUxControlBar*)pJustBefore)->HasFixedLayout();
            bPrevSplitter = bResizableEarlier && !bBeforeResizable;
        }
        int w = m_nSplitterWidth, h = m_nSplitterHeight;
        switch (GetDockBarID())
        {
        case UX_DOCKBAR_TOP:
        case UX_DOCKBAR_BOTTOM:
        {
            bool bTopDock = GetDockBarID() == UX_DOCKBAR_TOP;
            // The next splitter is cut before the row resizer and spans the full height, so the
            // two overlap in one corner. The hit test and the button-down handler both try the
            // resizer first, which makes that corner resize the row.
            if (bRight)
            {
                m_rcSplitterNext.SetRect(rcInside.right - w, rcInside.top, rcInside.right, rcInside.bottom);
                rcInside.right -= w;
            }
            if (bTopDock ? bBottom : bTop)
            {
                if (bTopDock)
                {
                    m_rcRowResizer.SetRect(rcW.left, rcW.bottom - h, rcW.right, rcW.bottom);
                    rcInside.bottom -= h;
                }
                else
                {
                    m_rcRowResizer.SetRect(rcW.left, rcW.top, rcW.right, rcW.top + h);
                    rcInside.top += h;
                    nTopStrip = h;
                }
            }
            // Cut last, from what the other strips left over, so it overlaps neither of them.
            if (bPrevSplitter)
            {
                m_rcSplitterPrev.SetRect(rcInside.left, rcInside.top, rcInside.left + w, rcInside.bottom);
                rcInside.left += w;
                nLeftStrip = w;
            }
            break;
        }
        // Same cuts with the axes swapped: the in-row splitters lie at the bottom and top, the row
        // resizer at the right for a left dock and at the left otherwise.
        default:
        {
            bool bLeftDock = GetDockBarID() == UX_DOCKBAR_LEFT;
            if (bBottom)
            {
                m_rcSplitterNext.SetRect(rcInside.left, rcInside.bottom - h, rcInside.right, rcInside.bottom);
                rcInside.bottom -= h;
            }
            if (bLeftDock ? bRight : bLeft)
            {
                if (bLeftDock)
                {
                    m_rcRowResizer.SetRect(rcW.right - w, rcW.top, rcW.right, rcW.bottom);
                    rcInside.right -= w;
                }
                else
                {
                    m_rcRowResizer.SetRect(rcW.left, rcW.top, rcW.left + w, rcW.bottom);
                    rcInside.left += w;
                    nLeftStrip = w;
                }
            }
            if (bPrevSplitter)
            {
                m_rcSplitterPrev.SetRect(rcInside.left, rcInside.top, rcInside.right, rcInside.top + h);
                rcInside.top += h;
                nTopStrip = h;
            }
            break;
        }
        }
    }
    if (bCaption)
    {
        // The caption takes its place from the rectangle left after the strips, so it doesn't
        // cover a splitter.
        m_rcGripper = rcInside;
        if (bCaptionAtTop)
        {
            m_rcGripper.bottom = m_rcGripper.top + m_nCaptionHeight;
            m_nNcExtraHeight += m_nCaptionHeight;
            if (HasFixedLayout())
                m_rcGripper.DeflateRect(1, 0);
        }
        else
        {
            m_rcGripper.right = m_rcGripper.left + m_nCaptionHeight;
            m_nNcExtraWidth += m_nCaptionHeight;
            if (HasFixedLayout())
                m_rcGripper.DeflateRect(0, 1);
        }
        if (HasFixedLayout())
        {
            // Takes one pixel off the caption on the side where the bar is docked.
            switch (GetDockBarID())
            {
            case UX_DOCKBAR_LEFT: m_rcGripper.left++; break;
            case UX_DOCKBAR_TOP: m_rcGripper.top++; break;
            case UX_DOCKBAR_RIGHT: m_rcGripper.right--; break;
            case UX_DOCKBAR_BOTTOM: m_rcGripper.bottom--; break;
            }
        }
    }
    (void)nLeftStrip;
    (void)nTopStrip;
    // The buttons must exist before RepositionNcButtons walks their array.
    InitNcButtons();
    RepositionNcButtons();
    if (bCaption)
    {
        if (bCaptionAtTop)
            rcInside.top += m_nCaptionHeight + 1;
        else
            rcInside.left += m_nCaptionWidth + 1;
    }
    // In a window too small for its strips the edges would cross. With a height of 10, a 4-pixel
    // resizer at the bottom and a 16-pixel caption, top is 17 and bottom 6; bottom is raised to
    // 17, which gives an empty client area instead of an inverted one.
    if (rcInside.bottom < rcInside.top)
        rcInside.bottom = rcInside.top;
    if (rcInside.right < rcInside.left)
        rcInside.right = rcInside.left;
    // Moves the result back from window coordinates to those the rectangle came in with.
    rcInside.OffsetRect(rcWindow.left, rcWindow.top);
    rc = rcInside;
}

// Works in two modes. With ppButton set it returns the first button hit and sends no repaint. With
// NULL, as OnNcHitTestBar calls it, it visits all visible buttons, returns the first hit code and
// repaints when the hover or pressed look may have changed.
UINT CUxControlBar::NcButtonsHitTest(CPoint ptScreen, CUxBarNcAreaButton** ppButton)
{
    if (ppButton != NULL)
        *ppButton = NULL;
    if (GetSafeHwnd() == NULL)
        return HTCLIENT;
    // A floating bar's buttons lie on its floating frame's caption.
    CWnd* pWindow = this;
    if (IsFloating())
    {
        pWindow = DYNAMIC_DOWNCAST(CUxMiniDockFrameWnd, GetParentFrame());
        if (pWindow == NULL)
            return HTCLIENT;
    }
    CRect rcWnd;
    pWindow->GetWindowRect(&rcWnd);
    CPoint pt = ptScreen - rcWnd.TopLeft();
    if (IsMenuTracking())
        return HTCLIENT;
    bool bRepaint = false;
    UINT nResult = HTCLIENT;
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
    {
        CUxBarNcAreaButton* pButton = m_arrNcButtons[i];
        if (!pButton->IsButtonVisible())
            continue;
        // A button still marked from an earlier call needs a repaint even if the pointer has since
        // left it.
        if (ppButton == NULL && (pButton->m_nButtonFlags & (UXNB_HOVER | UXNB_PRESSED)))
            bRepaint = true;
        // During a drag or resize no button may look hot, so the marks are cleared and the button
        // isn't tested.
        if (ppButton == NULL && IsTrackingAnything())
        {
            pButton->m_nButtonFlags &= ~(UXNB_HOVER | UXNB_PRESSED);
            continue;
        }
        UINT n = pButton->HitTest(pt);
        if (n != HTCLIENT)
        {
            if (ppButton != NULL)
            {
                *ppButton = pButton;
                return n;
            }
            bRepaint = true;
            if (nResult == HTCLIENT)
                nResult = n;
        }
    }
    // One repaint after the loop covers all the buttons.
    if (bRepaint)
        SendMessage(WM_NCPAINT);
    return nResult;
}

// Tries the buttons first, then the row resizer, then the in-row splitters. The sizing codes it
// returns make Windows show the matching resize cursor.
LRESULT CUxControlBar::OnNcHitTestBar(CPoint ptScreen)
{
    UINT n = NcButtonsHitTest(ptScreen);
    if (n != HTCLIENT)
    {
        // OnNcLButtonUpBar reads this flag to know that a release belongs to the buttons.
        m_nNcFlags |= UXNC_BUTTON_HOT;
        return n;
    }
    if (m_nNcFlags & UXNC_BUTTON_HOT)
    {
        // The pointer has just left the buttons; the repaint removes their hover look.
        m_nNcFlags &= ~UXNC_BUTTON_HOT;
        PostMessage(WM_NCPAINT);
    }
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    // Equal window and client sizes mean there is no non-client strip to hit.
    if (HasFixedLayout() || IsFloating() || rcWnd.Size() == rcClient.Size())
        return HTCLIENT;
    CPoint pt = ptScreen - rcWnd.TopLeft();
    BOOL bHorz = IsDockedHorizontally();
    // The code depends on the docking direction, not the side: a bottom dock's resizer lies at the
    // top of the bar and still reports HTBOTTOM.
    if (m_rcRowResizer.PtInRect(pt))
        return bHorz ? HTBOTTOM : HTRIGHT;
    if (m_rcSplitterNext.PtInRect(pt) && !IsLastVisibleInRow(TRUE) && CanUseNextSplitter())
        return bHorz ? HTRIGHT : HTBOTTOM;
    if (m_rcSplitterPrev.PtInRect(pt) && !IsFirstInRow(TRUE) && CanUsePrevSplitter())
        return bHorz ? HTLEFT : HTTOP;
    return HTCLIENT;
}

// Shortens rc so the caption text stops short of the buttons. It looks only at the last visible
// button in the array, and so relies on that one being nearest to the text.
void CUxControlBar::CalcCaptionTextRect(CRect& rc)
{
    if (m_arrNcButtons.GetSize() == 0)
        return;
    // For a floating bar QueryGripper isn't called, and this TRUE stands for its caption on top.
    BOOL bTop = TRUE;
    if (!IsFloating() && !QueryGripper(&bTop, NULL))
        return;
    for (INT_PTR i = m_arrNcButtons.GetSize() - 1; i >= 0; i--)
    {
        CUxBarNcAreaButton* p = m_arrNcButtons[i];
        if (!p->IsButtonVisible())
            continue;
        if (bTop || !IsDockedHorizontally())
        {
            // With the button's left edge at 180 the text ends at 179. If that falls before the
            // start of the text, the rectangle becomes empty.
            rc.right = p->m_rc.left - 1;
            if (rc.left > rc.right)
                rc.left = rc.right;
        }
        else
        {
            // In a caption at the left side the button sits above the text, so the start of the
            // text moves down instead.
            rc.top = std::min((int)p->m_rc.bottom + 1, (int)rc.bottom);
        }
        break;
    }
}

// Creates the buttons once; later calls find the array filled and return. The order matters,
// because each button is placed relative to the visible one before it, and CalcCaptionTextRect
// takes the last visible one as the limit.
void CUxControlBar::InitNcButtons()
{
    if (m_arrNcButtons.GetSize() != 0)
        return;
    m_arrNcButtons.Add(new CUxBarNcAreaButtonClose(this));
    m_arrNcButtons.Add(new CUxBarNcAreaButtonMenu(this));
}

// Hands each button the last visible one before it, so a hidden button never serves as an anchor.
// The returned count includes hidden buttons.
int CUxControlBar::RepositionNcButtons()
{
    CUxBarNcAreaButton* pPrev = NULL;
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
    {
        CUxBarNcAreaButton* p = m_arrNcButtons[i];
        p->Reposition(pPrev);
        if (p->IsButtonVisible())
            pPrev = p;
    }
    return (int)m_arrNcButtons.GetSize();
}

void CUxControlBar::NcButtonsPaint(CDC& dc)
{
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
        if (m_arrNcButtons[i]->IsButtonVisible())
            m_arrNcButtons[i]->Paint(dc);
}

void CUxControlBar::OnNcPaintBar()
{
    CWindowDC dcWnd(this);
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    // Client and window rectangles are both brought to window coordinates, the system that
    // CWindowDC and the stored strips use.
    ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    // Keeps the frame painting off the client area.
    dcWnd.ExcludeClipRect(&rcClient);
    {
        // The inner block destroys this buffer before EndPaintSession is called and before dcWnd
        // goes away.
        CUxBufferedDC dc(&dcWnd, &rcWnd, UXBDC_BUFFER | UXBDC_FILL_BK);
        PaintDockingFrameData frame;
        frame.pHelperSrc = this;
        frame.rcWindow = rcWnd;
        frame.rcClient = rcClient;
        frame.bFloating = IsFloating();
        frame.bNoFrame = !HasFixedLayout();
        frame.bPassed = !HasFixedLayout();
        CUxPaintManagerPtr::Instance()->PaintDockingFrame(dc, frame);
        BOOL bTop = FALSE;
        if (QueryGripper(&bTop, NULL) && !IsFloating())
        {
            CRect rcText(m_rcGripper);
            // Text runs vertically only in a caption at the left side of a horizontally docked
            // bar.
            bool bVertText = !bTop && IsDockedHorizontally();
            if (!bVertText)
                rcText.DeflateRect(2, 0);
            else
            {
                rcText.DeflateRect(0, 2);
                rcText.OffsetRect(-2, 0);
            }
            CalcCaptionTextRect(rcText);
            // Holds 1024 characters and the terminator; a longer caption is cut.
            char szText[1025] = "";
            ::GetWindowTextA(m_hWnd, szText, sizeof(szText));
            // The saved state undoes the clipping to the caption once the gripper and buttons are
            // drawn.
            int nSaved = dc.SaveDC();
            dc.IntersectClipRect(&m_rcGripper);
            PaintGripperData grip;
            grip.pHelperSrc = this;
            grip.rcGripper = m_rcGripper;
            grip.rcText = rcText;
            grip.bActive = (m_nNcFlags & UXNC_ACTIVE) != 0;
            // For a fixed layout this is the docking direction, for other bars whether the caption
            // text is vertical.
            grip.bHorz = HasFixedLayout() ? IsDockedHorizontally() : bVertText;
            grip.bSideBar = !HasFixedLayout();
            grip.pszText = szText;
            CUxPaintManagerPtr::Instance()->PaintGripper(dc, grip);
            // Drawn after the gripper, which would otherwise paint over the buttons.
            NcButtonsPaint(dc);
            dc.RestoreDC(nSaved);
        }
    }
    CUxPaintManagerPtr::Instance()->EndPaintSession(this, 0);
}

// Starts a resize when the press lands on a strip. The start methods run their own message loop,
// so this handler returns only after the resize has ended.
void CUxControlBar::OnNcLButtonDownBar(UINT nHitTest, CPoint ptScreen)
{
    if (HasFixedLayout() || IsFloating())
        return;
    if (nHitTest != HTLEFT && nHitTest != HTBOTTOM && !IsMinimizedInRow())
        SetFocus();
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    if (rcWnd.Size() == rcClient.Size())
        return;
    CPoint pt = ptScreen - rcWnd.TopLeft();
    if (m_rcRowResizer.PtInRect(pt))
        StartRowResizing();
    else if (m_rcSplitterNext.PtInRect(pt))
    {
        // The direction must be set before the resize starts, because the tracker and the move
        // handler choose their splitter rectangle by it.
        m_nNcFlags &= ~UXNC_RESIZING_PREV;
        if (CanUseNextSplitter())
            StartSplitterResizing();
    }
    else if (m_rcSplitterPrev.PtInRect(pt) && CanUsePrevSplitter())
    {
        m_nNcFlags |= UXNC_RESIZING_PREV;
        StartSplitterResizing();
    }
}

// Returns TRUE when the release was used here. Buttons come first, then a running row or splitter
// resize, which is ended with FALSE so that the new size is applied.
BOOL CUxControlBar::OnNcLButtonUpBar(CPoint ptScreen)
{
    if (m_nNcFlags & UXNC_BUTTON_HOT)
    {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CPoint pt = ptScreen - rcWnd.TopLeft();
        for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
        {
            CUxBarNcAreaButton* p = m_arrNcButtons[i];
            if (p->IsButtonVisible() && p->OnClick(pt))
                break;
        }
        // Handled even if no button took the click, since the pointer was over one at the last hit
        // test.
        return TRUE;
    }
    if (m_nTrackFlags & UXTF_ROW_RESIZING)
    {
        StopRowResizing(FALSE);
        return TRUE;
    }
    if (m_nTrackFlags & UXTF_SPLITTER_RESIZING)
    {
        StopSplitterResizing(FALSE);
        return TRUE;
    }
    return (m_nTrackFlags & UXTF_DRAGGING) != 0;
}

void CUxControlBar::UpdateCursor(CPoint ptClient)
{
    if (IsFrameInHelpMode(this))
        return;
    // The class cursor stays in force when none of the cases below applies.
    HCURSOR hCursor = (HCURSOR)::GetClassLongPtr(m_hWnd, GCLP_HCURSOR);
    if (IsDragging())
    {
        // The cursor hint of the latest step (a fixed-mode bar shifted in
        // its row): 1 sizes left-right, 2 up-down, anything else moves. The
        // current record holds it: records that differ only in the hint are
        // equal, so the shown one never takes it over.
        const int nHint = UxGlobals::DockTargetCurrent().nCursorHint;
        hCursor = nHint == 1 ? UxGlobals::CursorSizeWE()
            : nHint == 2     ? UxGlobals::CursorSizeNS()
                             : UxGlobals::CursorSizeAll();
    }
    else if (!IsFloating())
    {
        CPoint ptScreen(ptClient);
        ClientToScreen(&ptScreen);
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CPoint pt = ptScreen - rcWnd.TopLeft();
        // The caption shows the move cursor, except over a button, where the arrow takes its
        // place.
        if (m_rcGripper.PtInRect(pt))
        {
            hCursor = UxGlobals::CursorSizeAll();
            for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
                if (m_arrNcButtons[i]->m_rc.PtInRect(pt))
                {
                    hCursor = UxGlobals::CursorArrow();
                    break;
                }
        }
    }
    if (hCursor != NULL && ::GetCursor() != hCursor)
        ::SetCursor(hCursor);
}
