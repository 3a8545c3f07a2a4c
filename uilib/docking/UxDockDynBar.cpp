// CUxDockDynBar: rows of bars inside a nested container, the space they
// share, and how the container dissolves when one bar or none is left.
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxControlBar.h"
#include "fw/MiniDockFrameWnd.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CUxDockDynBar, CUxDockBar)

CUxDockDynBar::CUxDockDynBar() : CUxDockBar(0), m_bOffFrameList(0)
{
    // The object is deleted together with its window, so it has to live on the heap and must not
    // be touched once its window is destroyed.
    m_bAutoDelete = TRUE;
}

BOOL CUxDockDynBar::IsHorizontal() const
{
    const UINT nID = (UINT)::GetDlgCtrlID(m_hWnd);
    return nID == UX_DOCKBAR_TOP || nID == UX_DOCKBAR_BOTTOM;
}

CUxDynControlBar* CUxDockDynBar::GetContainer() const
{
    // The window test comes first because GetParent needs a window. A parent of another class also
    // gives NULL, so callers have to check the result.
    return m_hWnd != NULL ? DYNAMIC_DOWNCAST(CUxDynControlBar, GetParent()) : NULL;
}

void CUxDockDynBar::CollectDockedBars(CArray<CControlBar*, CControlBar*>& arr) const
{
    // Entry 0 is the leading NULL that opens the array, so the walk starts at 1. Hidden bars are
    // included here, unlike in BuildRows. The array is appended to, not cleared.
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        if (p != NULL && !IsPlaceHolder(p))
            arr.Add((CControlBar*)p);
    }
}

// ---- rows -------------------------------------------------------------------

void CUxDockDynBar::BuildRows(CArray<Row*, Row*>& rows)
{
    const BOOL bHorz = IsHorizontal();
    Row* pRow = NULL;
    // The walk goes one step past the end with p as NULL, so a last row without a closing NULL is
    // added too. A row with nothing visible in it never gets a Row. The caller owns the Row
    // objects and hands them back through FreeRows.
    for (INT_PTR i = 0; i <= m_arrBars.GetSize(); i++)
    {
        void* p = i < m_arrBars.GetSize() ? m_arrBars[i] : NULL;
        if (p == NULL)
        {
            if (pRow != NULL)
                rows.Add(pRow);
            pRow = NULL;
            continue;
        }
        if (IsPlaceHolder(p))
            continue;
        CControlBar* pBar = (CControlBar*)p;
        if (pBar->GetSafeHwnd() == NULL || !pBar->IsVisible())
            continue;
        int nLength, nThick, nMinAlong, nMinAcross;
        if (CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, pBar))
        {
            nLength = u->GetStoredLength(bHorz);
            nThick = bHorz ? u->m_sizeDockedH.cy : u->m_sizeDockedV.cx;
            nMinAlong = bHorz ? u->GetMinWidth() : u->GetMinHeight();
            nMinAcross = bHorz ? u->GetMinHeight() : u->GetMinWidth();
        }
        else
        {
            CRect rc;
            pBar->GetWindowRect(&rc);
            // A bar of another class has its present size as its minimum as well, so it counts as
            // unable to shrink.
            nLength = nMinAlong = bHorz ? rc.Width() : rc.Height();
            nThick = nMinAcross = bHorz ? rc.Height() : rc.Width();
        }
        // The first visible bar fixes the row's thickness and minimum thickness. Later bars only
        // add to the lengths and can lower nMinAcross.
        if (pRow == NULL)
        {
            pRow = new Row;
            pRow->nThickness = nThick;
            pRow->nMinThickness = nMinAcross;
            pRow->nMinAcross = nMinAcross;
        }
        pRow->bars.Add(pBar);
        pRow->nLength += nLength;
        pRow->nMinLength += nMinAlong;
        pRow->nMinAcross = std::min(pRow->nMinAcross, nMinAcross);
    }
}

void CUxDockDynBar::FreeRows(CArray<Row*, Row*>& rows)
{
    for (INT_PTR i = 0; i < rows.GetSize(); i++)
        delete rows[i];
    rows.RemoveAll();
}

// ---- layout -----------------------------------------------------------------

CSize CUxDockDynBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    CRect rcWnd(0, 0, 0, 0), rcClient(0, 0, 0, 0);
    if (m_hWnd == NULL)
        return CSize(0, 0);
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    // A query gets the window's size and moves nothing.
    if (m_bLayoutQuery)
        return rcWnd.Size();
    CArray<Row*, Row*> rows;
    BuildRows(rows);
    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    layout.hDWP = ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    // With an empty client area the stored sizes stay as they are; sharing out zero pixels would
    // squeeze every library bar to its minimum.
    if (bStretch && rows.GetSize() > 0 && rcClient.Width() > 0 && rcClient.Height() > 0)
        DistributeSpace(rows, rcClient.Size(), layout.hDWP);
    FreeRows(rows);
    // Bars shown or hidden later show or hide now.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        if (p != NULL && !IsPlaceHolder(p) && ((CControlBar*)p)->GetSafeHwnd() != NULL)
            ((CControlBar*)p)->RecalcDelayShow(&layout);
    }
    // DistributeSpace takes the handle by reference and leaves it NULL when it has gone over to
    // direct placement, in which case there is no batch to end.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    return rcWnd.Size();
}

namespace {

// Returns a reference so that the caller can assign through it: the height when rows run along x,
// the width otherwise.
LONG& Thickness(CUxControlBar* u, BOOL bHorz) { return bHorz ? u->m_sizeDockedH.cy : u->m_sizeDockedV.cx; }

// Changes the values by one at a time, round robin, until d is used up;
// a shrinking value at its minimum is passed over, and when all are, the
// rest of d is left.
void ShareOut(int* pValues, const int* pMins, int n, int nTarget)
{
    // Growing 100, 50, 30 to a target of 200 hands out 20 pixels and gives 107, 57, 36. Shrinking
    // 100, 50 with minimums 20, 45 to 130 stops the second value at 45 and takes the rest from the
    // first, giving 85, 45.
    int nTotal = 0;
    for (int i = 0; i < n; i++)
        nTotal += pValues[i];
    const bool bGrow = nTotal < nTarget;
    int d = std::abs(nTotal - nTarget);
    while (d > 0)
    {
        bool bAny = false;
        for (int i = 0; i < n && d > 0; i++)
        {
            if (!bGrow && pValues[i] <= pMins[i])
                continue;
            pValues[i] += bGrow ? 1 : -1;
            d--;
            bAny = true;
        }
        // A full pass without a change means every value is at its minimum, or n is 0. Without
        // this exit the loop would never end, as d no longer falls.
        if (!bAny)
            break;
    }
}

} // namespace

void CUxDockDynBar::DistributeSpace(CArray<Row*, Row*>& rows, CSize sizeClient, HDWP& hDwp)
{
    const BOOL bHorz = IsHorizontal();
    const int nRows = (int)rows.GetSize();

    // The rows' thickness across the container.
    {
        std::vector<int> thick(nRows), mins(nRows);
        for (int r = 0; r < nRows; r++)
            thick[r] = rows[r]->nThickness, mins[r] = rows[r]->nMinThickness;
        ShareOut(thick.data(), mins.data(), nRows, bHorz ? sizeClient.cy : sizeClient.cx);
        for (int r = 0; r < nRows; r++)
        {
            // The shared thickness goes into each library bar of the row, so they all end up
            // equally thick. In a client area 300 high, two rows of 100 each become 150.
            rows[r]->nThickness = thick[r];
            for (INT_PTR i = 0; i < rows[r]->bars.GetSize(); i++)
                if (CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, rows[r]->bars[i]))
                    Thickness(u, bHorz) = thick[r];
        }
    }

    // Each row's length along it.
    const int nAvail = bHorz ? sizeClient.cx : sizeClient.cy;
    for (int r = 0; r < nRows; r++)
    {
        Row& row = *rows[r];
        const int n = (int)row.bars.GetSize();
        std::vector<int> len(n), mins(n);
        for (int i = 0; i < n; i++)
        {
            CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, row.bars[i]);
            CRect rc;
            row.bars[i]->GetWindowRect(&rc);
            len[i] = u != NULL ? u->GetStoredLength(bHorz) : (bHorz ? rc.Width() : rc.Height());
            // With its minimum equal to its length, a bar of another class is passed over when the
            // row shrinks, and the library bars give up the space.
            mins[i] = u != NULL ? u->GetMinLength(bHorz) : len[i];
        }
        ShareOut(len.data(), mins.data(), n, nAvail);
        for (int i = 0; i < n; i++)
            if (CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, row.bars[i]))
                u->SetStoredLength(bHorz, len[i]);
    }

    // Placement, rows one after the other from the top-left corner.
    CPoint pen(0, 0);
    for (int r = 0; r < nRows; r++)
    {
        const Row& row = *rows[r];
        // Bars advance the pen along the row; afterwards it returns to the row's start and moves
        // across by the row's thickness. With rows along x, bars 120 and 180 wide in a first row
        // 150 thick land at x 0 and 120, and the next row starts at (0, 150).
        const CPoint ptRowStart = pen;
        for (INT_PTR i = 0; i < row.bars.GetSize(); i++)
        {
            CControlBar* pBar = row.bars[i];
            CSize size;
            if (CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, pBar))
                size = bHorz ? u->m_sizeDockedH : CSize(u->m_sizeDockedV);
            else
            {
                CRect rc;
                pBar->GetWindowRect(&rc);
                size = rc.Size();
            }
            const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
            HDWP h = hDwp != NULL ? ::DeferWindowPos(hDwp, pBar->m_hWnd, NULL, pen.x, pen.y, size.cx, size.cy, nFlags)
                                  : NULL;
            if (h == NULL)
            {
                hDwp = NULL;
                ::SetWindowPos(pBar->m_hWnd, NULL, pen.x, pen.y, size.cx, size.cy, nFlags);
            }
            else
                hDwp = h;
            if (bHorz)
                pen.x += size.cx;
            else
                pen.y += size.cy;
        }
        pen = ptRowStart;
        if (bHorz)
            pen.y += row.nThickness;
        else
            pen.x += row.nThickness;
    }
}

void CUxDockDynBar::LockLayout(BOOL bLock)
{
    // The lock travels outward: an outer dock bar that is itself nested passes it on to its own
    // outer bar, until one outside any container is reached.
    CUxDockBar::LockLayout(bLock);
    CUxDynControlBar* pContainer = GetContainer();
    if (pContainer != NULL)
        if (CUxDockBar* pOuter = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pContainer->m_pDockBar))
            pOuter->LockLayout(bLock);
}

void CUxDockDynBar::RefreshNestedLayout()
{
    if (m_bLocked || m_bInRefresh || m_hWnd == NULL)
        return;
    // Placing bars can send messages that lead back here; the flag turns such a nested call away.
    // It is cleared before the base class's part runs.
    m_bInRefresh = 1;
    CalcFixedLayout(TRUE, IsHorizontal());
    m_bInRefresh = 0;
    CUxDockBar::RefreshNestedLayout();
}

// ---- dissolving -------------------------------------------------------------

void CUxDockDynBar::CollapseNestedContainers()
{
    if (m_bLocked)
        return;
    CControlBar* pOnly = NULL;
    bool bStays = false, bPlaceHolder = false;
    // Decides whether the container is still needed. One bar alone lets it dissolve; a second bar,
    // or a placeholder before or after the bar, keeps it. Placeholders with no bar at all do not
    // keep it.
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        if (p == NULL)
            continue;
        if (IsPlaceHolder(p))
        {
            if (pOnly != NULL)
                bStays = true;
            bPlaceHolder = true;
            continue;
        }
        if (pOnly != NULL || bPlaceHolder)
            bStays = true;
        pOnly = (CControlBar*)p;
    }
    if (pOnly != NULL && bStays)
    {
        CUxDockBar::CollapseNestedContainers();
        return;
    }
    CUxDynControlBar* pContainer = GetContainer();
    if (pContainer == NULL)
        return;
    // Everything needed after the container is destroyed is fetched into locals now, because this
    // object's members are gone by then. A floating container has its mini frame laid out again, a
    // docked one the dock site.
    CFrameWnd* pRecalc = pContainer->GetParentFrame();
    if (pRecalc == NULL || !pRecalc->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pRecalc = m_pDockSite;
    CDockBar* pOuter = pContainer->m_pDockBar;
    CUxDockBar* pOuterUx = DYNAMIC_DOWNCAST(CUxDockBar, (CObject*)pOuter);
    const HWND hOuter = pOuter != NULL ? pOuter->m_hWnd : NULL;

    if (pOnly == NULL)
    {
        pContainer->m_pDockBar = NULL;
        if (m_pDockSite != NULL)
            m_pDockSite->RemoveControlBar(this);
        m_bOffFrameList = 1;
        if (pOuter != NULL)
            pOuter->CDockBar::RemoveControlBar(pContainer, -1, 0);
        if (pContainer->GetSafeHwnd() != NULL)
            pContainer->DestroyWindow();   // deletes the container and this dock bar
    }
    else
    {
        CRect rcContainer;
        pContainer->GetWindowRect(&rcContainer);
        if (pOuter != NULL)
        {
            // The remaining bar takes over the container's own slot, so the order of the outer
            // rows does not change. Position 0 is the leading NULL and a failed search is
            // negative, hence the test for above 0.
            const int nPos = pOuter->FindBar(pContainer);
            if (nPos > 0)
                pOuter->m_arrBars[nPos] = pOnly;
        }
        pOnly->m_pDockBar = pOuter;
        CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, pOnly);
        // The bar inherits the container's size for the outer bar's direction, so it fills the
        // same space. On a left side, a 300 by 200 container makes m_sizeDockedV 300 by 200.
        if (u != NULL && !u->HasFixedLayout() && pOuter != NULL)
        {
            if (pOuter->m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
                u->m_sizeDockedH = rcContainer.Size();
            else
                u->m_sizeDockedV = rcContainer.Size();
        }
        // Alignment and floating bits come from the container, since they describe the place the
        // bar now occupies; its other style bits stay its own.
        DWORD dwStyle = (pOnly->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) |
            (pContainer->m_dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOATING)) | CBRS_BORDER_ANY;
        pOnly->m_dwStyle = dwStyle;
        // The list goes back to its empty form, a single NULL, so this dock bar no longer refers
        // to the bar that moved out.
        m_arrBars.RemoveAll();
        m_arrBars.Add(NULL);
        if (u != NULL)
            u->m_nTrackFlags |= UXTF_NO_WM_SIZE;
        if (pOuter != NULL)
        {
            CRect rc(rcContainer);
            pOuter->ScreenToClient(&rc);
            // The bar must leave this window before the container is destroyed, because destroying
            // a window destroys its children too.
            pOnly->SetParent(pOuter);
            pOnly->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (u != NULL)
            u->m_nTrackFlags &= ~UXTF_NO_WM_SIZE;
        pContainer->m_pDockBar = NULL;
        if (m_pDockSite != NULL)
            m_pDockSite->RemoveControlBar(this);
        m_bOffFrameList = 1;
        if (pContainer->GetSafeHwnd() != NULL)
            pContainer->DestroyWindow();   // deletes the container and this dock bar
        if (u != NULL && ::IsWindow(u->m_hWnd))
            u->RepositionSingleChild();
    }
    // This object is gone from here on.
    if (pRecalc != NULL && ::IsWindow(pRecalc->m_hWnd))
        pRecalc->DelayRecalcLayout();
    // The saved handle is tested first, so the outer bar's pointer is used only while its window
    // still exists.
    if (pOuterUx != NULL && hOuter != NULL && ::IsWindow(hOuter))
        pOuterUx->RefreshNestedLayout();
}

LRESULT CUxDockDynBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = CUxDockBar::WindowProc(nMsg, wParam, lParam);
    if (nMsg == WM_SIZE)
    {
        if (!m_bOffFrameList)
        {
            // Set before the call, so a WM_SIZE arriving during the removal does not start it
            // again.
            m_bOffFrameList = 1;
            if (m_pDockSite != NULL)
                m_pDockSite->RemoveControlBar(this);
        }
        // A floating frame sizes the container after asking its layout:
        // the rows follow the new size.
        if (GetContainer() != NULL && GetContainer()->IsFloating())
            RefreshNestedLayout();
    }
    return r;
}
