// CUxControlBar: the live drag of a fixed-mode bar (toolbars, the menu
// bar). Every drag step moves the bar at once: along its row, into a new
// row, next to or in place of another row, into another side's dock bar,
// or out into a floating frame.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxDockTarget.h"
#include "uilib/UxGlobals.h"
#include "fw/DockContext.h"

namespace {

const UINT kSides[4] = {UX_DOCKBAR_TOP, UX_DOCKBAR_BOTTOM, UX_DOCKBAR_LEFT, UX_DOCKBAR_RIGHT};

// The entries of the row of pBar in pDock: [nFirst, nLast].
bool RowRange(CDockBar* pDock, CControlBar* pBar, INT_PTR& nFirst, INT_PTR& nLast)
{
    INT_PTR nPos = pDock->FindBar(pBar);
    // Index 0 counts as no row, just like a bar that is not found. Placeholders are not NULL, so
    // they belong to the range.
    if (nPos <= 0)
        return false;
    nFirst = nPos;
    while (nFirst > 1 && pDock->m_arrBars[nFirst - 1] != NULL)
        nFirst--;
    nLast = nPos;
    while (nLast + 1 < pDock->m_arrBars.GetSize() && pDock->m_arrBars[nLast + 1] != NULL)
        nLast++;
    return true;
}

// The first bar of the row next to [nFirst, nLast] in direction nDir that
// holds any bar (placeholders do not count); NULL when none.
CControlBar* AdjacentRowBar(CDockBar* pDock, INT_PTR nFirst, INT_PTR nLast, int nDir)
{
    // One NULL separates two rows, so the step is two: for a row at [4, 5] the search starts at 7
    // going forward and at 2 going back, where it meets the last bar of the previous row first. A
    // row of placeholders alone is passed over.
    INT_PTR i = nDir > 0 ? nLast + 2 : nFirst - 2;
    while (i >= 1 && i < pDock->m_arrBars.GetSize())
    {
        void* p = pDock->m_arrBars[i];
        if (p != NULL && !CDockBar::IsPlaceHolder(p))
            return (CControlBar*)p;
        i += nDir;
    }
    return NULL;
}

} // namespace

// Carries out the drag step itself instead of only describing a target; t just gets an empty
// rectangle. The bar's present dock bar is tried first, then the other near ones, and floating
// remains when none takes it.
void CUxControlBar::ComputeFixedDockTarget(DockTarget& t, int x, int y, BOOL bNoDock)
{
    ::SetRectEmpty(&t.rcTarget);
    CFrameWnd* pSite = m_pDockSite;
    if (pSite == NULL)
        return;
    const CPoint pt(x, y);
    CRect F;
    pSite->GetWindowRect(&F);
    if (!bNoDock && (::GetKeyState(VK_CONTROL) & 0x8000) == 0 && F.PtInRect(pt))
    {
        CUxDockBar* pDock[4];
        CRect hot[4];
        bool bVisible[4], bFar[4];
        for (int i = 0; i < 4; i++)
        {
            pDock[i] = CUxDockBar::FindRingBar(pSite, 0, kSides[i], FALSE);
            bVisible[i] = pDock[i] != NULL && pDock[i]->IsWindowVisible();
            if (bVisible[i])
                pDock[i]->GetWindowRect(&hot[i]);
            else
            {
                // A hidden dock bar gets a strip of no thickness on its frame edge. With F.top =
                // 100 the top strip becomes 100 to 106 below, and 88 to 118 with the 12 pixel
                // margin, so a bar can dock on a side that shows nothing yet.
                hot[i] = F;
                switch (i)
                {
                case 0: hot[i].bottom = F.top; break;
                case 1: hot[i].top = F.bottom; break;
                case 2: hot[i].right = F.left; break;
                default: hot[i].left = F.right; break;
                }
            }
        }
        hot[0].top = F.top;
        hot[0].bottom += 6;
        hot[1].bottom = F.bottom;
        hot[1].top -= 6;
        hot[2].left = F.left;
        hot[2].right += 6;
        hot[3].right = F.right;
        hot[3].left -= 6;
        for (int i = 2; i < 4; i++)
        {
            hot[i].top = hot[0].bottom - 6;
            hot[i].bottom = hot[1].top + 6;
        }
        int nCurrent = -1;
        for (int i = 0; i < 4; i++)
        {
            CRect rc(hot[i]);
            rc.InflateRect(12, 12);
            bFar[i] = !rc.PtInRect(pt);
            if (pDock[i] != NULL && m_pDockBar == pDock[i] && !bFar[i])
                nCurrent = i;
        }
        if (nCurrent >= 0 && DragFixedBarInDockBar(x, y, pDock[nCurrent]))
            return;
        // Visible dock bars are asked in the first pass, hidden ones in the second, so a shown
        // side near the cursor wins.
        for (int nPass = 0; nPass < 2; nPass++)
            for (int i = 0; i < 4; i++)
            {
                if (i == nCurrent || bFar[i] || pDock[i] == NULL || bVisible[i] != (nPass == 0))
                    continue;
                if (DragFixedBarInDockBar(x, y, pDock[i]))
                    return;
            }
    }
    DragFixedBarFloating(x, y);
}

// FALSE means that the bar may not dock on this side and has not been moved, so the caller tries
// another one. TRUE ends the step even if the bar stayed where it was.
BOOL CUxControlBar::DragFixedBarInDockBar(int x, int y, CUxDockBar* D)
{
    DockTarget& t = UxGlobals::DockTargetCurrent();
    t.nCursorHint = 0;
    if ((D->GetBarStyle() & 0xF000 & m_dwDockStyle) == 0)
        return FALSE;
    const UINT nSide = D->GetDlgCtrlID();
    const bool bHorz = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_BOTTOM;
    const CPoint g = bHorz ? m_ptGrabHorz : m_ptGrabVert;
    const CPoint pt(x, y);

    // From elsewhere: docked at the cursor.
    if (m_pDockBar != D)
    {
        CSize size = CalcFixedLayout(FALSE, bHorz);
        CRect rc(CPoint(x - g.x, y - g.y), size);
        // The old row's record is dropped before docking. The renumbering has to come after it,
        // since it works on the dock bar that m_pDockBar names by then.
        ResetRowPositionRecord();
        D->DockControlBar(this, &rc, TRUE);
        RenumberRowPositions();
        m_pDockSite->RecalcLayout();
        return TRUE;
    }

    CArray<CControlBar*, CControlBar*> row;
    CRect U;
    BOOL bOwnFull = FALSE;
    GetRowBars(row, &U, NULL, NULL, &bOwnFull);
    if (bHorz)
        U.InflateRect(0, 1);
    else
        U.InflateRect(1, 0);
    const bool bStartSide = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_LEFT;
    // The band in which the bar keeps its row is narrowed by 2 pixels, at the start on top and
    // left, at the end on bottom and right. A top row from 100 to 126 gives U 99 to 127 and y may
    // be 102 to 126; a bottom row allows 100 to 124.
    const int a = bStartSide ? 2 : 0, b = bStartSide ? 0 : -2;
    const int c = bHorz ? y : x;
    const int uStart = bHorz ? U.top : U.left, uEnd = bHorz ? U.bottom : U.right;
    if (!(uStart + a < c && c < uEnd + b))
    {
        const int nDir = c > uStart + a ? 1 : -1;
        if (row.GetSize() > 1)
        {
            ResetRowPositionRecord();
            CControlBar* pNeighbour = NULL;
            for (INT_PTR i = 0; i < row.GetSize() && pNeighbour == NULL; i++)
                if (row[i] != this)
                    pNeighbour = row[i];
            D->DockBarInNewRow(this, pNeighbour, nDir < 0);
            RenumberRowPositions();
            RenumberRowPositions();
            RelayoutDockBar(m_pDockSite, D);
            return TRUE;
        }
        INT_PTR nFirst, nLast;
        CControlBar* pAdjacent = RowRange(D, this, nFirst, nLast) ? AdjacentRowBar(D, nFirst, nLast, nDir) : NULL;
        CArray<CControlBar*, CControlBar*> adjRow;
        CRect V(0, 0, 0, 0);
        BOOL bAdjFull = FALSE;
        // GetRowBars works on the row of the bar it is called on. Without a neighbour, or with one
        // of another class, adjRow stays empty and the step continues along the present row.
        CUxControlBar* pAdjUx = DYNAMIC_DOWNCAST(CUxControlBar, pAdjacent);
        if (pAdjUx != NULL)
            pAdjUx->GetRowBars(adjRow, &V, NULL, NULL, &bAdjFull);
        CRect rcClient;
        D->GetClientRect(&rcClient);
        // A full row may have room once its bars shrink. Those that can shrink count with minimum
        // plus window borders, others with their window length: in 600 pixels, neighbours needing
        // 320 and a minimum of 200 here make 520, so the row counts as free.
        if (bAdjFull && !bOwnFull && adjRow.GetSize() > 0)
        {
            int nLength = 0;
            for (INT_PTR i = 0; i < adjRow.GetSize(); i++)
            {
                CRect rw, rcl;
                adjRow[i]->GetWindowRect(&rw);
                adjRow[i]->GetClientRect(&rcl);
                CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, adjRow[i]);
                if (u != NULL && u->UsesFrameDocking() && !u->IsFullRowBar())
                    nLength += (bHorz ? u->GetMinSize().cx : u->GetMinSize().cy) +
                        (bHorz ? rw.Width() - rcl.Width() : rw.Height() - rcl.Height());
                else
                    nLength += bHorz ? rw.Width() : rw.Height();
            }
            const int nMine = bHorz ? GetMinSize().cx : GetMinSize().cy;
            if (nMine + nLength < (bHorz ? rcClient.Width() : rcClient.Height()))
                bAdjFull = FALSE;
        }
        // The rectangle beyond which the rows change places.
        auto outsideTest = [&]() {
            CRect rcTest(V), rcDock;
            D->GetWindowRect(&rcDock);
            CRect rcOwn;
            GetWindowRect(&rcOwn);
            if (bHorz)
            {
                rcTest.left = rcDock.left;
                rcTest.right = rcDock.right;
                // Aligning the neighbour's rectangle to this bar's far edge keeps the rows from
                // flipping back at the next step. Own row 94 to 120, neighbour 120 to 170, y =
                // 121: the test area is 70 to 120, so they swap. Then the rows are 144 to 170 and
                // 94 to 144, the area is 120 to 170, and y lies inside.
                rcTest.OffsetRect(0, rcOwn.bottom - V.bottom);
            }
            else
            {
                rcTest.top = rcDock.top;
                rcTest.bottom = rcDock.bottom;
                rcTest.OffsetRect(rcOwn.right - V.right, 0);
            }
            return !rcTest.PtInRect(pt);
        };
        // If either row is full the bar cannot join the other, so the rows can just trade places.
        // The neighbour row is the one moved.
        if (bOwnFull || bAdjFull)
        {
            if (adjRow.GetSize() > 0 && outsideTest())
            {
                MoveRowNextToRow(adjRow[0], this);
                RelayoutDockBar(m_pDockSite, D);
                return TRUE;
            }
        }
        else if (adjRow.GetSize() > 0)
        {
            CUxDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CUxDockOuterBar, D);
            CRect rcMine;
            GetWindowRect(&rcMine);
            D->ScreenToClient(&rcMine);
            CPoint ptClient(x - g.x, y - g.y);
            D->ScreenToClient(&ptClient);
            const int nShift = bHorz ? ptClient.x - rcMine.left : ptClient.y - rcMine.top;
            // Joining the neighbour row comes first; nShift is how far the bar's start must go
            // along the row to follow the cursor. Failing that, the rows trade places once the
            // cursor leaves the test area.
            if (pOuter != NULL && pOuter->ReorderBarInRow(this, adjRow, nShift))
            {
                RenumberRowPositions();
                RelayoutDockBar(m_pDockSite, D);
                return TRUE;
            }
            if (outsideTest())
            {
                RenumberRowPositions();
                MoveRowNextToRow(adjRow[0], this);
                RelayoutDockBar(m_pDockSite, D);
                return TRUE;
            }
        }
    }

    // Along the row.
    CRect rcMine;
    GetWindowRect(&rcMine);
    D->ScreenToClient(&rcMine);
    CPoint ptClient(x - g.x, y - g.y);
    D->ScreenToClient(&ptClient);
    const int nShift = bHorz ? ptClient.x - rcMine.left : ptClient.y - rcMine.top;
    // Both members belong to the dock bar's own layout passes, so they are put back after the
    // move. With the flag set, CalcDynamicLayout would only report sizes and place no windows.
    const BOOL bQuery = D->m_bLayoutQuery;
    const CRect rcLayout = D->m_rectLayout;
    D->m_bLayoutQuery = FALSE;
    CRect rcD;
    D->GetWindowRect(&rcD);
    D->m_rectLayout = CRect(CPoint(0, 0), rcD.Size());
    if (RowPositionRecord* pRec = GetRowPositionRecord())
    {
        if (pRec->nOrder != 0 && !IsFullRowBar())
        {
            CRect rcClient;
            D->GetClientRect(&rcClient);
            const CRect rcLast(pRec->rcLast);
            if ((pRec->nReserved & 1) != 0 ||
                (bHorz && (rcLast.Width() >= rcClient.Width() || rcLast.Height() >= rcClient.Height())))
            {
                ResetRowPositionRecord();
                pRec->nReserved &= ~1;
            }
        }
        if (pRec->nOrder == 0)
            RenumberRowPositions();
    }
    BOOL bChanged = FALSE;
    CRect rcBefore;
    GetWindowRect(&rcBefore);
    if (CUxDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CUxDockOuterBar, D))
        pOuter->MoveBarInRow(this, nShift, &bChanged);
    D->m_bLayoutQuery = bQuery;
    D->m_rectLayout = rcLayout;
    CRect rcAfter;
    GetWindowRect(&rcAfter);
    if (bChanged || rcAfter != rcBefore)
        t.nCursorHint = bHorz ? 1 : 2;
    return TRUE;
}

// The first step outside floats the bar, later ones just move its frame. The anchor puts the
// cursor in the caption: with c = 20 and the cursor at (500, 300) the corner is (480, 290).
void CUxControlBar::DragFixedBarFloating(int x, int y)
{
    UxGlobals::DockTargetCurrent().nCursorHint = 0;
    const int c = GetCaptionExtent();
    const CPoint ptAnchor(x - c, y - c / 2);
    CFrameWnd* pMini = IsFloating() ? GetParentFrame() : NULL;
    if (pMini != NULL && pMini != m_pDockSite)
    {
        // The frame keeps the place under the cursor it got when the bar
        // was floated at the anchor (taking the grab offset off once more
        // would make it jump by that offset at the second step).
        const CPoint pt(ptAnchor);
        pMini->SetWindowPos(&CWnd::wndTop, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        pMini->DelayRecalcLayout();
        if (m_pDockContext != NULL)
            m_pDockContext->m_ptMRUFloatPos = pt;
        return;
    }
    m_ptFloatPos = ptAnchor;
    if (::GetCapture() != m_hWnd)
        CUxCaptureOwner::SetCapture(m_hWnd);
    FloatControlBar(m_ptFloatPos.x, m_ptFloatPos.y, CBRS_ALIGN_TOP);
    if (m_pDockContext != NULL)
        m_pDockContext->m_ptMRUFloatPos = m_ptFloatPos;
}

// Moves the row of pA to the far side of the row of pB: behind it if it was in front, otherwise in
// front. Only the array changes, so callers follow with RelayoutDockBar to move the windows.
void CUxControlBar::MoveRowNextToRow(CControlBar* pA, CControlBar* pB)
{
    CDockBar* D = pA->m_pDockBar;
    if (D == NULL || D != pB->m_pDockBar)
        return;
    INT_PTR aFirst, aLast, bFirst, bLast;
    if (!RowRange(D, pA, aFirst, aLast) || !RowRange(D, pB, bFirst, bLast) || aFirst == bFirst)
        return;
    CPtrArray moved;
    for (INT_PTR i = aFirst; i <= aLast; i++)
        moved.Add(D->m_arrBars[i]);
    const bool bBefore = aFirst < bFirst;
    // The row goes together with its closing NULL, if it has one. For [NULL, a, NULL, b, NULL] and
    // pA = a this leaves [NULL, b, NULL], and the insertion at 3 then gives [NULL, b, NULL, a,
    // NULL].
    const INT_PTR nRemove = aLast + 1 < D->m_arrBars.GetSize() ? aLast - aFirst + 2 : aLast - aFirst + 1;
    D->m_arrBars.RemoveAt(aFirst, nRemove);
    RowRange(D, pB, bFirst, bLast);
    INT_PTR nAt;
    if (bBefore)
    {
        nAt = bLast + 1;
        if (nAt >= D->m_arrBars.GetSize())
            D->m_arrBars.Add(NULL);
        nAt++;
    }
    else
        nAt = std::max<INT_PTR>(bFirst, 1);
    for (INT_PTR i = 0; i < moved.GetSize(); i++)
        D->m_arrBars.InsertAt(nAt + i, moved[i]);
    D->m_arrBars.InsertAt(nAt + moved.GetSize(), (void*)NULL);
}

// Measures first and arranges afterwards: with an unchanged thickness the rest of the frame can
// stay, so this dock bar alone is laid out. Any other thickness, or a hidden dock bar, takes the
// whole frame's RecalcLayout.
void CUxControlBar::RelayoutDockBar(CFrameWnd* pFrame, CDockBar* D)
{
    if (pFrame == NULL || D == NULL)
        return;
    const BOOL bQuery = D->m_bLayoutQuery;
    const CRect rcLayout = D->m_rectLayout;
    bool bDone = false;
    if (D->IsWindowVisible())
    {
        CRect rc;
        D->GetWindowRect(&rc);
        const UINT nSide = D->GetDlgCtrlID();
        const bool bHorz = nSide == UX_DOCKBAR_TOP || nSide == UX_DOCKBAR_BOTTOM;
        D->m_bLayoutQuery = TRUE;
        D->m_rectLayout = CRect(CPoint(0, 0), rc.Size());
        CSize size = D->CalcFixedLayout(FALSE, bHorz);
        if ((bHorz ? size.cy : size.cx) == (bHorz ? rc.Height() : rc.Width()))
        {
            D->m_bLayoutQuery = FALSE;
            D->CalcFixedLayout(FALSE, bHorz);
            bDone = true;
        }
        D->m_bLayoutQuery = bQuery;
        D->m_rectLayout = rcLayout;
    }
    if (!bDone)
        pFrame->RecalcLayout();
}
