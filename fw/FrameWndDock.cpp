// CFrameWnd: docking of control bars, their saved layout, and the frame's
// part of print preview.
#include "fw/FrameWnd.h"
#include "fw/ControlBar.h"
#include "fw/DockBar.h"
#include "fw/DockContext.h"
#include "fw/DockState.h"
#include "fw/ControlBarInfo.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/PrintPreviewState.h"
#include "fw/View.h"
#include "fw/Exception.h"

// Keeps the frame's list of bars and uses it to dock, float, show, save and restore them, and to
// take the frame in and out of print preview. Bars are found by their child window id, and the
// table below ties the four side ids to CBRS_ styles; its row order is the order in which sides
// are tried. The docking methods only choose a CDockBar and leave the placement to it, while
// floating first creates a mini frame and docks into the CDockBar inside. EnableDocking must come
// first for docking at a side, because it creates the side bars that are looked up later.
const DWORD CFrameWnd::dwDockBarMap[4][2] =
{
    { AFX_IDW_DOCKBAR_TOP,    CBRS_TOP    },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT,   CBRS_LEFT   },
    { AFX_IDW_DOCKBAR_RIGHT,  CBRS_RIGHT  },
};

// --- The frame's list of bars ----------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Duplicates are not checked: a bar must be added once, as RemoveControlBar takes out a single
    // entry.
    m_listControlBars.AddTail(pBar);
}

// Removing a bar that is not listed does nothing, so a second removal does no harm.
void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != NULL)
        m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Zero stands for "no id", so it must not match a bar whose window id happens to be 0.
    if (nID == 0)
        return NULL;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if ((UINT)_AfxGetDlgCtrlID(pBar->m_hWnd) == nID)
            return pBar;
    }
    return NULL;
}

// --- Docking ----------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    ASSERT((dwDockStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI)) == 0);
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (int i = 0; i < 4; i++)
    {
        // The mask leaves only alignment bits, so border bits in the table cannot select a side.
        // With CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT, rows 0 and 2 pass and two dock bars are made.
        if (dwDockBarMap[i][1] & dwDockStyle & CBRS_ALIGN_ANY)
        {
            // A side that already has its dock bar is kept, so a later call can add sides without
            // disturbing docked bars.
            CDockBar* pDock = (CDockBar*)GetControlBar(dwDockBarMap[i][0]);
            if (pDock == NULL)
            {
                pDock = new CDockBar;
                if (!pDock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE |
                                   dwDockBarMap[i][1], dwDockBarMap[i][0]))
                {
                    delete pDock;
                    AfxThrowResourceException();
                }
            }
        }
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // An id that no bar has also gives NULL, so it falls back to the bar's own alignment just as 0
    // does.
    CDockBar* pDockBar = (nDockBarID == 0) ? NULL : (CDockBar*)GetControlBar(nDockBarID);
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == NULL)
        AfxThrowInvalidArgException();
    ASSERT(pBar->m_pDockContext != NULL);   // CControlBar::EnableDocking first

    if (pDockBar == NULL)
    {
        // The side of the bar's alignment.
        for (int i = 0; i < 4; i++)
        {
            // Both styles are cut down to their alignment bits because the test is for equality; a
            // bar with none or several of these bits matches no row and ends in the exception
            // below.
            if ((dwDockBarMap[i][1] & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
            {
                pDockBar = (CDockBar*)GetControlBar(dwDockBarMap[i][0]);
                break;
            }
        }
    }
    // Reached with NULL when the side was never enabled. IsDockBar also stops a caller's id that
    // belongs to an ordinary bar, since the casts above are unchecked.
    if (pDockBar == NULL || !pDockBar->IsDockBar())
        AfxThrowInvalidArgException();
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == NULL)
        AfxThrowInvalidArgException();
    if (pDockBar == NULL)
    {
        // The side that kept the bar's place, else that of its alignment.
        CDockBar* pPossibleBar = NULL;
        // A placeholder in a dock bar is the bar's 16-bit id stored where a pointer would be, so
        // the id is cut to its low word and passed to FindBar as if it were a pointer.
        UINT nID = (UINT)(_AfxGetDlgCtrlID(pBar->m_hWnd) & 0xFFFF);
        for (int i = 0; i < 4; i++)
        {
            CDockBar* pTempBar = (CDockBar*)GetControlBar(dwDockBarMap[i][0]);
            // Only an index above 0 counts as a kept place. The loop does not stop at the
            // alignment match below, so a placeholder on a later side still wins over it.
            if (pTempBar != NULL && pTempBar->FindBar((CControlBar*)(UINT_PTR)nID) > 0)
            {
                pDockBar = pTempBar;
                break;
            }
            if ((dwDockBarMap[i][1] & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                pPossibleBar = pTempBar;
        }
        if (pDockBar == NULL)
            pDockBar = pPossibleBar;
        // The last resort is the top. For example, a left-aligned bar without a placeholder goes
        // there when only the top side was enabled.
        if (pDockBar == NULL)
            pDockBar = (CDockBar*)GetControlBar(AFX_IDW_DOCKBAR_TOP);
    }
    if (pDockBar == NULL)
        AfxThrowInvalidArgException();
    pDockBar->ReDockControlBar(pBar, lpRect);
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    // The fallback lets bars float even if EnableDocking was never called. A replacement class
    // must derive from CMiniDockFrameWnd, because the created object is cast without a check.
    CRuntimeClass* pClass = m_pFloatingFrameClass != NULL ? m_pFloatingFrameClass
                                                          : RUNTIME_CLASS(CMiniDockFrameWnd);
    CMiniDockFrameWnd* pFrame = (CMiniDockFrameWnd*)pClass->CreateObject();
    if (pFrame == NULL)
        AfxThrowMemoryException();
    if (!pFrame->Create(this, dwStyle))
        AfxThrowResourceException();
    return pFrame;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == NULL)
        AfxThrowInvalidArgException();

    // Already alone in a mini frame of that orientation: the frame moves.
    if (pBar->m_pDockSite != NULL && pBar->m_pDockBar != NULL)
    {
        CDockBar* pDockBar = pBar->m_pDockBar;
        // The frame is reused only if this bar is its sole occupant and the alignment bits
        // overlap. If two bars share the frame, moving it would drag the other along, so the bar
        // gets a new frame instead.
        if (pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
            (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY) != 0)
        {
            CMiniDockFrameWnd* pDockFrame = (CMiniDockFrameWnd*)pDockBar->GetParent();
            pDockFrame->SetWindowPos(NULL, point.x, point.y, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pDockFrame->RecalcLayout(TRUE);
            pDockFrame->UpdateWindow();
            return;
        }
    }

    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        // A dynamically sized bar always floats in a top-aligned frame: a request for
        // CBRS_ALIGN_LEFT leaves here as CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC.
        if (dwStyle & CBRS_ORIENT_VERT)
        {
            dwStyle &= ~CBRS_ALIGN_ANY;
            dwStyle |= CBRS_ALIGN_TOP;
        }
    }

    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    pDockFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pDockFrame->m_hWndOwner == NULL)
        pDockFrame->m_hWndOwner = pBar->m_hWnd;

    // The frame is positioned before the bar moves in and is shown only after its layout, so it
    // does not appear at a wrong place or size.
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    // A hidden bar leaves its new frame hidden too; ShowControlBar shows the frame when the bar is
    // shown.
    if (::GetWindowLong(pBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)
    {
        pDockFrame->ShowWindow(SW_SHOWNA);
        pDockFrame->UpdateWindow();
    }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == NULL)
        AfxThrowInvalidArgException();
    // For a floating bar this is the mini frame, not this frame, so the layout and show commands
    // below reach the window that really holds the bar.
    CFrameWnd* pParentFrame = pBar->GetParentFrame();
    if (pParentFrame == NULL)
        pParentFrame = this;

    if (bDelay)
    {
        pBar->DelayShow(bShow);
        pParentFrame->DelayRecalcLayout();
    }
    else
    {
        // Focus has to leave while the bar is still visible, or the keyboard would stay with a
        // hidden window.
        if (!bShow)
            pBar->HandOnFocus();
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                           SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        // Cancels any contrary delayed change.
        pBar->DelayShow(bShow);
        // Hiding a floating bar skips the layout here, because the block below either hides the
        // whole mini frame or lays it out.
        if (bShow || !pBar->IsFloating())
            pParentFrame->RecalcLayout(FALSE);
    }

    // The mini frame of a floating bar is shown or hidden with its bars.
    if (pBar->IsFloating())
    {
        int nVisCount = pBar->m_pDockBar != NULL ? pBar->m_pDockBar->GetDockedVisibleCount()
                                                  : (bShow ? 1 : 0);
        // A count of 1 after showing means this bar is the only visible one, so the frame may
        // still be hidden. With two bars in a frame, hiding one gives 1 with bShow FALSE and only
        // a layout; hiding the second gives 0 and hides the frame.
        if (nVisCount == 1 && bShow)
        {
            // An older pending command is dropped first, so that the next layout cannot undo an
            // immediate show.
            pParentFrame->m_nShowDelay = -1;
            if (bDelay)
            {
                pParentFrame->m_nShowDelay = SW_SHOWNA;
                pParentFrame->RecalcLayout(FALSE);
            }
            else
                pParentFrame->ShowWindow(SW_SHOWNA);
        }
        else if (nVisCount == 0)
        {
            pParentFrame->m_nShowDelay = -1;
            if (bDelay)
                pParentFrame->m_nShowDelay = SW_HIDE;
            else
                pParentFrame->ShowWindow(SW_HIDE);
        }
        else if (!bDelay)
            pParentFrame->RecalcLayout(FALSE);
    }
}

// The first visible dock bar in list order that rect overlaps wins. A hit never returns 0, because
// the style test has already required a common alignment bit.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    // Floating dock bars only for bars that float several to a frame.
    dwDockStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    if (ppDockBar != NULL)
        *ppDockBar = NULL;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CDockBar* pDockBar = (CDockBar*)m_listControlBars.GetNext(pos);
        if (pDockBar->IsDockBar() && pDockBar->IsWindowVisible() &&
            (pDockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY) &&
            (!pDockBar->m_bFloating || (dwDockStyle & pDockBar->m_dwStyle & CBRS_FLOAT_MULTI)))
        {
            CRect rectBar;
            pDockBar->GetWindowRect(&rectBar);
            // An empty dock bar has no thickness and could never intersect anything, so it counts
            // as one pixel. A bar at x 100 to 100 becomes 100 to 101: a rect starting at 100 hits
            // it, one ending at 100 does not.
            if (rectBar.Width() == 0)
                rectBar.right++;
            if (rectBar.Height() == 0)
                rectBar.bottom++;
            if (rectBar.IntersectRect(rectBar, rect))
            {
                if (ppDockBar != NULL)
                    *ppDockBar = pDockBar;
                return pDockBar->m_dwStyle & dwDockStyle;
            }
        }
    }
    return 0;
}

void CFrameWnd::DestroyDockBars()
{
    // m_listControlBars changes while the bars go: a copy first.
    CPtrList listDockBars;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if (pBar->IsDockBar())
            listDockBars.AddTail(pBar);
    }
    pos = listDockBars.GetHeadPosition();
    while (pos != NULL)
    {
        CDockBar* pDockBar = (CDockBar*)listDockBars.GetNext(pos);
        // The pointer may already be dangling here, so it is only compared with the list and not
        // dereferenced until it is found.
        if (m_listControlBars.Find(pDockBar) == NULL)
            continue;   // went with an earlier mini frame
        if (pDockBar->m_bFloating)
        {
            // Destroying the mini frame takes its dock bar along. The comparison with this keeps
            // the frame from destroying itself.
            CFrameWnd* pFrameWnd = pDockBar->GetParentFrame();
            if (pFrameWnd != NULL && pFrameWnd != this)
                pFrameWnd->DestroyWindow();
        }
        else
            pDockBar->DestroyWindow();
    }
}

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    // The mini frames this frame owns.
    for (HWND hWnd : _AfxTopLevelWindows())
    {
        // Ownership is the only test, so other owned top-level windows receive the message as
        // well. SendMessage returns after each window has handled it.
        if (::GetWindow(hWnd, GW_OWNER) == m_hWnd)
            ::SendMessage(hWnd, WM_FLOATSTATUS, dwFlags, 0);
    }
}

void CFrameWnd::ShowOwnedWindows(BOOL bShow)
{
    for (HWND hWnd : _AfxTopLevelWindows())
    {
        if (::GetWindow(hWnd, GW_OWNER) != m_hWnd)
            continue;
        // Windows without a permanent CWnd are passed over, as there is no lasting object to hold
        // the WF_TEMPHIDE flag.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == NULL)
            continue;
        // Only windows hidden by an earlier call with FALSE come back; one that was already hidden
        // then carries no flag and stays hidden.
        if (bShow && (pWnd->m_nFlags & WF_TEMPHIDE))
        {
            pWnd->ShowWindow(SW_SHOWNOACTIVATE);
            pWnd->m_nFlags &= ~WF_TEMPHIDE;
        }
        else if (!bShow && (::GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE))
        {
            pWnd->ShowWindow(SW_HIDE);
            pWnd->m_nFlags |= WF_TEMPHIDE;
        }
    }
}

// --- The layout archive ----------------------------------------------------

void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        // Dock bars are in this list too, so their own entries are stored beside those of the bars
        // they hold.
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        CControlBarInfo* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        state.m_arrBarInfo.Add(pInfo);
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    // 1: the bars named, and a new mini frame for each floating dock bar.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
    {
        CControlBarInfo* pInfo = (CControlBarInfo*)state.m_arrBarInfo[i];
        // Pointers left from an earlier use of the state are cleared; a NULL that remains makes
        // the later passes skip the entry.
        pInfo->m_pBar = NULL;
        if (pInfo->m_bFloating)
        {
            CMiniDockFrameWnd* pDockFrame =
                CreateFloatingFrame(pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            // The saved point is the client corner. CalcWindowRect grows the rectangle by border
            // and caption, and only the resulting left and top are used, so the 10 by 10 size has
            // no effect.
            CRect rect(pInfo->m_pointPos, CSize(10, 10));
            pDockFrame->CalcWindowRect(&rect);
            pDockFrame->SetWindowPos(NULL, rect.left, rect.top, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pInfo->m_pBar = &pDockFrame->m_wndDockBar;
        }
        else
        {
            pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
            if (pInfo->m_pBar == NULL)
                continue;   // the frame has no such bar (any more)
        }
        pInfo->m_pBar->m_nMRUWidth = pInfo->m_nMRUWidth;
    }

    // 2: the dock bars take their rows, then each bar its state.
    for (int nPass = 0; nPass < 2; nPass++)
    {
        for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
        {
            CControlBarInfo* pInfo = (CControlBarInfo*)state.m_arrBarInfo[i];
            // Pass 0 takes dock bars and pass 1 the rest. IsDockBar must return exactly TRUE or
            // FALSE, since it is compared with the result of nPass == 0.
            if (pInfo->m_pBar != NULL && (pInfo->m_pBar->IsDockBar() == (nPass == 0)))
                pInfo->m_pBar->SetBarInfo(pInfo, this);
        }
    }

    // 3: mini frames with visible bars are laid out and shown; empty ones go.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); i++)
    {
        CControlBarInfo* pInfo = (CControlBarInfo*)state.m_arrBarInfo[i];
        if (pInfo->m_pBar == NULL || !pInfo->m_bFloating)
            continue;
        CDockBar* pDockBar = (CDockBar*)pInfo->m_pBar;
        CFrameWnd* pFrameWnd = pDockBar->GetParentFrame();
        if (pFrameWnd == NULL)
            continue;
        // This happens when none of the bars saved in that mini frame exist any more. A frame
        // whose bars are all hidden is kept, but not shown.
        if (pDockBar->GetDockedCount() == 0)
            pFrameWnd->DestroyWindow();
        else if (pDockBar->GetDockedVisibleCount() > 0)
        {
            pFrameWnd->RecalcLayout();
            pFrameWnd->ShowWindow(SW_SHOWNA);
        }
    }
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    // Bars and dock bars must exist by now: SetDockState finds them by id and passes over entries
    // it cannot match.
    SetDockState(state);
}

// --- Print preview ----------------------------------------------------------

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    // The standard bars (the first 32 ids) go or come back as they were.
    DWORD dwOldStates = 0;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL)
    {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        UINT nID = (UINT)_AfxGetDlgCtrlID(pBar->m_hWnd);
        if (nID >= AFX_IDW_CONTROLBAR_FIRST && nID <= AFX_IDW_CONTROLBAR_FIRST + 31)
        {
            // Each id has one bit: AFX_IDW_CONTROLBAR_FIRST + 2 gives 1 << 2, mask 4. Visibility
            // is read before ShowControlBar changes it.
            DWORD dwMask = 1L << (nID - AFX_IDW_CONTROLBAR_FIRST);
            if (pBar->IsVisible())
                dwOldStates |= dwMask;
            // Floating dock bars are left alone here, because ShowOwnedWindows hides and shows
            // their mini frames.
            if (!pBar->IsDockBar() || nID != AFX_IDW_DOCKBAR_FLOAT)
                ShowControlBar(pBar, (pState->dwStates & dwMask) != 0, TRUE);
        }
    }
    // The masks are swapped: the state comes in with the bars to show and goes out with those that
    // were visible. Leaving preview therefore needs the same state object that entered it.
    pState->dwStates = dwOldStates;

    if (bPreview)
    {
        m_lpfnCloseProc = pState->lpfnCloseProc;
        ShowOwnedWindows(FALSE);

        HWND hWnd = ::GetDlgItem(m_hWnd, pState->nIDMainPane);
        if (hWnd != NULL)
            ::ShowWindow(hWnd, SW_HIDE);

        // SetMenu detaches the menu without destroying it, so the handle stored here stays valid
        // for the way back.
        pState->hMenu = ::GetMenu(m_hWnd);
        if (pState->hMenu != NULL)
        {
            Invalidate();
            ::SetMenu(m_hWnd, NULL);
            // A menu change still due at idle time is cancelled, as it could attach a menu during
            // the preview.
            m_nIdleFlags &= ~idleMenu;
        }
        pState->hAccelTable = m_hAccelTable;
        m_hAccelTable = NULL;

        // The preview view takes the pane id.
        if (pState->nIDMainPane != AFX_IDW_PANE_FIRST)
            hWnd = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        // If the main pane is itself AFX_IDW_PANE_FIRST, hWnd still holds it from above. Renaming
        // it frees the id for the preview view.
        if (hWnd != NULL)
            ::SetWindowLong(hWnd, GWL_ID, AFX_IDW_PANE_SAVE);
    }
    else
    {
        m_lpfnCloseProc = NULL;

        HWND hWnd = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_SAVE);
        if (hWnd != NULL)
        {
            // If a window still has the pane id, the two ids are exchanged, so that RecalcLayout
            // below finds only the original pane under AFX_IDW_PANE_FIRST.
            HWND hWndTemp = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
            if (hWndTemp != NULL)
                ::SetWindowLong(hWndTemp, GWL_ID, AFX_IDW_PANE_SAVE);
            ::SetWindowLong(hWnd, GWL_ID, AFX_IDW_PANE_FIRST);
        }
        if (pState->hMenu != NULL)
        {
            Invalidate();
            ::SetMenu(m_hWnd, pState->hMenu);
        }
        RecalcLayout();

        // Otherwise hWnd is still the pane that just got its id back, and that is the window to
        // show.
        if (pState->nIDMainPane != AFX_IDW_PANE_FIRST)
            hWnd = ::GetDlgItem(m_hWnd, pState->nIDMainPane);
        if (hWnd != NULL)
            ::ShowWindow(hWnd, SW_SHOW);
        m_hAccelTable = pState->hAccelTable;
        ShowOwnedWindows(TRUE);
    }
}
