// Row layout and sizing of docked resizable bars: the remembered sizes, the
// minimums, how the first visible resizable bar of a row shares the row's
// length, when a row breaks, and the row queries.
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxDockDynBar.h"
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxDockBar.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "fw/MiniDockFrameWnd.h"

namespace {

bool IsResizable(CControlBar* p)
{
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CUxControlBar)) && !((CUxControlBar*)p)->HasFixedLayout();
}

// Gives NULL for a row separator and for a placeholder alike, so loops over a row skip both with
// one test before using the pointer.
CControlBar* EntryBar(CDockBar* pDock, INT_PTR i)
{
    void* p = pDock->m_arrBars[i];
    return (p == NULL || CDockBar::IsPlaceHolder(p)) ? NULL : (CControlBar*)p;
}

// The first and last index of the row that holds pBar (entries between two
// NULLs); false when the bar is not found.
bool FindRow(CDockBar* pDock, CControlBar* pBar, INT_PTR& nFirst, INT_PTR& nLast)
{
    // nStart is the entry after the last NULL, so the row's start is known once the bar turns up.
    // For [NULL, a, b, NULL, c] and bar b the result is 1 and 2, placeholders included.
    INT_PTR nSize = pDock->m_arrBars.GetSize();
    INT_PTR nStart = 0;
    for (INT_PTR i = 0; i < nSize; i++)
    {
        void* p = pDock->m_arrBars[i];
        if (p == NULL)
        {
            nStart = i + 1;
            continue;
        }
        if (p == pBar)
        {
            nFirst = nStart;
            nLast = i;
            while (nLast + 1 < nSize && pDock->m_arrBars[nLast + 1] != NULL)
                nLast++;
            return true;
        }
    }
    return false;
}

int WindowLength(CControlBar* p, BOOL bHorz)
{
    CRect rc;
    p->GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

} // namespace

// With the caption at the top the result never drops below 10: borders and splitter of 4 together
// give 10 with that flag, 4 without.
int CUxControlBar::GetMinWidth()
{
    int n = m_nNcExtraWidth + m_rcSplitterPrev.Width();
    if ((m_nBarFlags & UXBF_CAPTION_AT_TOP) && n <= 10)
        n = 10;
    return n;
}

int CUxControlBar::GetMinHeight() { return m_nNcExtraHeight + m_rcSplitterPrev.Height(); }

// More than a getter: a docked thickness that is too small is raised in the stored size itself, so
// later layouts start from the raised value. The length along the row is returned as stored.
CSize CUxControlBar::QueryBarSize(BOOL bHorz)
{
    if (IsFloating())
        return m_sizeFloated;
    if (bHorz)
    {
        m_sizeDockedH.cy = std::max((int)m_sizeDockedH.cy, GetMinWidth());
        return m_sizeDockedH;
    }
    m_sizeDockedV.cx = std::max((int)m_sizeDockedV.cx, GetMinHeight());
    return m_sizeDockedV;
}

CSize CUxControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return QueryBarSize(bHorz); }

BOOL CUxControlBar::IsMinimizedInRow()
{
    if (IsDockedVertically())
        return GetMinHeight() == m_sizeDockedV.cy;
    if (IsDockedHorizontally())
        return GetMinWidth() == m_sizeDockedH.cx;
    return FALSE;
}

// Answers size questions and also lays out rows. A docked bar asked with a negative nLength
// outside a query pass may share out the row's length, break the row and place its windows. The
// first visible resizable bar does this for the row, and those after it report the lengths they
// were given.
CSize CUxControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if ((dwMode & (LM_HORZDOCK | LM_VERTDOCK)) == 0 || IsFloating())
    {
        if (nLength > 0)
        {
            if (dwMode & LM_LENGTHY)
                m_sizeFloated.cy = nLength;
            else
                m_sizeFloated.cx = nLength;
        }
        if (dwMode & (LM_MRUWIDTH | LM_COMMIT))
            return m_sizeFloated;
        return QueryBarSize((dwMode & LM_HORZ) != 0);
    }
    BOOL bHorz = (dwMode & LM_HORZ) != 0;
    CDockBar* pDock = m_pDockBar;
    if (nLength >= 0 || pDock == NULL || pDock->m_bLayoutQuery)
        return QueryBarSize(bHorz);

    // The length the row may take.
    int nAvail = 0;
    if (!pDock->m_rectLayout.IsRectEmpty())
        nAvail = bHorz ? pDock->m_rectLayout.Width() : pDock->m_rectLayout.Height();
    // Without a layout rectangle the client area counts. At least 3 pixels are assumed, so the
    // sharing below starts from a positive length.
    if (nAvail == 0)
    {
        CRect rc;
        pDock->GetClientRect(&rc);
        nAvail = bHorz ? rc.Width() : rc.Height();
        if (nAvail <= 0)
            nAvail = 3;
    }

    // The row: only its first visible resizable bar shares it out.
    INT_PTR nFirst = 0, nLast = -1;
    if (!FindRow(pDock, this, nFirst, nLast))
        return QueryBarSize(bHorz);
    int nVisible = 0, nThickness = 0;
    for (INT_PTR i = nFirst; i <= nLast; i++)
    {
        CControlBar* p = EntryBar(pDock, i);
        if (p == NULL || !p->IsVisible())
            continue;
        // A visible resizable bar in front has already shared out the row, so this one reports its
        // stored size. Fixed bars in front share nothing out, hence the second look at the entries
        // before this one.
        if (p == this && nVisible > 0)
        {
            bool bResizableBefore = false;
            for (INT_PTR j = nFirst; j < i; j++)
            {
                CControlBar* q = EntryBar(pDock, j);
                if (q != NULL && q->IsVisible() && IsResizable(q))
                    bResizableBefore = true;
            }
            if (bResizableBefore)
                return QueryBarSize(bHorz);
        }
        nVisible++;
        if (IsResizable(p))
        {
            CUxControlBar* r = (CUxControlBar*)p;
            nThickness = std::max(nThickness, (int)(bHorz ? r->m_sizeDockedH.cy : r->m_sizeDockedV.cx));
        }
    }

    if (nVisible == 1)
        SetStoredLength(bHorz, std::max(nAvail, GetMinLength(bHorz)));
    else
    {
        // Demand: fixed bars their window length, resizable bars their
        // minimum. A fixed bar counts once against the free length.
        int nSum = 0, nResizableTotal = 0;
        for (INT_PTR i = nFirst; i <= nLast; i++)
        {
            CControlBar* p = EntryBar(pDock, i);
            if (p == NULL || !p->IsVisible())
                continue;
            int nDemand;
            if (IsResizable(p))
            {
                CUxControlBar* r = (CUxControlBar*)p;
                int nMin = r->GetMinLength(bHorz);
                // Lengths below the minimum are lifted first, since the sharing below recognizes a
                // bar at its minimum by equality and would misjudge a shorter one.
                if (r->GetStoredLength(bHorz) < nMin)
                    r->SetStoredLength(bHorz, nMin);
                nDemand = nMin;
            }
            else
                nDemand = WindowLength(p, bHorz);
            nSum += nDemand;
            if (nSum > nAvail)
            {
                INT_PTR nThis = -1;
                for (INT_PTR j = nFirst; j <= nLast; j++)
                    if (pDock->m_arrBars[j] == this)
                        nThis = j;
                if (i < nThis)
                {
                    // Bar i ends its row and this bar moves to a later one. Nothing is shared out
                    // here, because the range worked on no longer holds this bar.
                    pDock->m_arrBars.InsertAt(i + 1, (void*)NULL);
                    return QueryBarSize(bHorz);
                }
                if (i == nThis)
                {
                    // This bar itself overflows the row: it takes what the fixed bars left, or its
                    // minimum if that is more, and the sharing ends with it.
                    SetStoredLength(bHorz, std::max(GetMinLength(bHorz), nAvail));
                    nResizableTotal += GetStoredLength(bHorz);
                    nLast = i;
                    break;
                }
                // The bar that no longer fits opens a new row. With 300 pixels and three minimums
                // of 120 the sums are 120, 240 and 360, so the third is cut off and the first two
                // share the 300.
                pDock->m_arrBars.InsertAt(i, (void*)NULL);
                nLast = i - 1;
                break;
            }
            if (IsResizable(p))
                nResizableTotal += ((CUxControlBar*)p)->GetStoredLength(bHorz);
            else
            {
                // Taking the fixed length off both sides leaves the comparison unchanged: with 500
                // pixels, a fixed 100 and a minimum of 80, 180 against 500 becomes 80 against 400.
                // The rest is for the resizable bars.
                nAvail -= nDemand;
                nSum -= nDemand;
            }
        }

        // Hand out or take back d one pixel at a time.
        int d = nAvail - nResizableTotal;
        int nResizable = 0, nAtMin = 0;
        CControlBar* pLastVisible = NULL;
        for (INT_PTR i = nFirst; i <= nLast; i++)
        {
            CControlBar* p = EntryBar(pDock, i);
            if (p == NULL || !p->IsVisible())
                continue;
            pLastVisible = p;
            if (!IsResizable(p))
                continue;
            CUxControlBar* r = (CUxControlBar*)p;
            nResizable++;
            if (r->GetStoredLength(bHorz) == r->GetMinLength(bHorz))
                nAtMin++;
        }
        // With each resizable bar at its minimum the pixel loop would find none to change, so the
        // last visible bar gets the whole of d at once, provided it is resizable.
        if (nResizable > 0 && nAtMin == nResizable)
        {
            if (pLastVisible != NULL && IsResizable(pLastVisible))
            {
                CUxControlBar* r = (CUxControlBar*)pLastVisible;
                r->SetStoredLength(bHorz, r->GetStoredLength(bHorz) + d);
            }
        }
        else if (d != 0)
        {
            int nStep = d > 0 ? 1 : -1;
            // A round changes d by at least one while some bar is off its minimum, so the limit is
            // more than enough. The wider type keeps the doubling from overflowing.
            long long nWrapLimit = 2LL * std::abs(d);
            for (long long nWrap = 0; nWrap < nWrapLimit && d != 0 && nAtMin < nResizable; nWrap++)
            {
                for (INT_PTR i = nFirst; i <= nLast && d != 0 && nAtMin < nResizable; i++)
                {
                    CControlBar* p = EntryBar(pDock, i);
                    if (p == NULL || !p->IsVisible() || !IsResizable(p))
                        continue;
                    CUxControlBar* r = (CUxControlBar*)p;
                    // Set before the test for the minimum, so that bars skipped there also get the
                    // largest thickness stored in the row.
                    if (bHorz)
                        r->m_sizeDockedH.cy = nThickness;
                    else
                        r->m_sizeDockedV.cx = nThickness;
                    int nMin = r->GetMinLength(bHorz);
                    // Bars at their minimum are skipped when the row grows, too, and so stay
                    // collapsed. Stored 150, 100 and 120 with 400 available and only the middle
                    // one at its minimum give d = 30: after 15 rounds the lengths are 165, 100 and
                    // 135.
                    if (r->GetStoredLength(bHorz) == nMin)
                        continue;
                    r->SetStoredLength(bHorz, r->GetStoredLength(bHorz) + nStep);
                    d -= nStep;
                    if (r->GetStoredLength(bHorz) == nMin)
                        nAtMin++;
                }
            }
        }
    }

    // Place the row's windows one after another.
    CRect rcDock;
    pDock->GetWindowRect(&rcDock);
    HDWP hdwp = ::BeginDeferWindowPos((int)(nLast - nFirst + 1));
    int nPen = 0;
    for (INT_PTR i = nFirst; i <= nLast; i++)
    {
        CControlBar* p = EntryBar(pDock, i);
        if (p == NULL || !p->IsVisible())
            continue;
        CRect rcOld;
        p->GetWindowRect(&rcOld);
        rcOld.OffsetRect(-rcDock.left, -rcDock.top);
        CRect rc(rcOld);
        if (IsResizable(p))
        {
            // Only resizable bars get their stored size; a fixed bar keeps its window size and is
            // just moved to nPen, the end of the bar before it.
            CSize sz = bHorz ? ((CUxControlBar*)p)->m_sizeDockedH : ((CUxControlBar*)p)->m_sizeDockedV;
            rc.right = rc.left + sz.cx;
            rc.bottom = rc.top + sz.cy;
        }
        if (bHorz)
            rc.OffsetRect(nPen - rc.left, 0);
        else
            rc.OffsetRect(0, nPen - rc.top);
        if (rc != rcOld)
        {
            // DeferWindowPos returns NULL when it fails. From there on the windows are placed one
            // by one, and EndDeferWindowPos is not called.
            if (hdwp != NULL)
                hdwp = ::DeferWindowPos(hdwp, p->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            else
                p->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
        nPen += bHorz ? rc.Width() : rc.Height();
    }
    if (hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
    return QueryBarSize(bHorz);
}

// Collects row after row in one pass and starts afresh at each NULL until the row of this bar is
// complete. Only visible bars are listed, so *pnThis is -1 for a hidden bar although its row is
// found.
void CUxControlBar::GetRowBars(CArray<CControlBar*, CControlBar*>& arr, CRect* pRcUnion, int* pnThis,
    BOOL* pbHasResizable, BOOL* pbRowFull)
{
    arr.RemoveAll();
    CRect rcUnion(0, 0, 0, 0);
    int nThis = -1, nSum = 0;
    BOOL bHasResizable = FALSE, bRowFull = FALSE, bFound = FALSE;
    BOOL bHorz = IsDockedHorizontally();
    if (m_pDockBar != NULL)
    {
        for (INT_PTR i = 0; i < m_pDockBar->m_arrBars.GetSize(); i++)
        {
            void* pv = m_pDockBar->m_arrBars[i];
            if (pv == NULL)
            {
                if (bFound)
                    break;
                arr.RemoveAll();
                rcUnion.SetRectEmpty();
                nThis = -1;
                nSum = 0;
                bHasResizable = bRowFull = FALSE;
                continue;
            }
            if (CDockBar::IsPlaceHolder(pv))
                continue;
            CControlBar* p = (CControlBar*)pv;
            // Noted before the visibility test; otherwise the pass would run past the row of a
            // hidden bar into later ones.
            if (p == this)
                bFound = TRUE;
            if (!p->IsVisible())
                continue;
            CRect rc;
            p->GetWindowRect(&rc);
            if (arr.GetSize() == 0)
                rcUnion = rc;
            else
                rcUnion.UnionRect(&rcUnion, &rc);
            if (p->IsKindOf(RUNTIME_CLASS(CUxControlBar)))
            {
                CUxControlBar* r = (CUxControlBar*)p;
                if (!r->HasFixedLayout())
                    bHasResizable = TRUE;
                if (r->IsFullRowBar())
                    bRowFull = TRUE;
                else
                    nSum += bHorz ? rc.Width() : rc.Height();
            }
            if (p == this)
                nThis = (int)arr.GetSize();
            arr.Add(p);
        }
        if (!bRowFull)
        {
            CRect rcDock;
            m_pDockBar->GetWindowRect(&rcDock);
            // A row can be full without a full-row bar: in a dock bar 800 wide, CUxControlBars of
            // 500 and 299 reach 799, which is enough. Bars of other classes are listed but not
            // added to the sum.
            if (nSum >= (bHorz ? rcDock.Width() : rcDock.Height()) - 1)
                bRowFull = TRUE;
        }
    }
    if (pRcUnion != NULL)
        *pRcUnion = rcUnion;
    if (pnThis != NULL)
        *pnThis = nThis;
    if (pbHasResizable != NULL)
        *pbHasResizable = bHasResizable;
    if (pbRowFull != NULL)
        *pbRowFull = bRowFull;
}

// Unlike GetRowBars it does not test visibility, so hidden bars are listed, while CControlBars of
// other classes never are. The row counts as full just by a listed full-row bar, not by added
// lengths. *pnThis is -1 if this bar is filtered out.
void CUxControlBar::GetRowResizableBars(CArray<CUxControlBar*, CUxControlBar*>& arr, BOOL bIncludeFixed,
    CRect* pRcUnion, int* pnThis, BOOL* pbHasResizable, BOOL* pbRowFull)
{
    arr.RemoveAll();
    CRect rcUnion(0, 0, 0, 0);
    int nThis = -1;
    BOOL bHasResizable = FALSE, bRowFull = FALSE;
    if (m_pDockBar != NULL)
    {
        INT_PTR nFirst = 0, nLast = -1;
        if (FindRow(m_pDockBar, this, nFirst, nLast))
        {
            for (INT_PTR i = nFirst; i <= nLast; i++)
            {
                CControlBar* p = EntryBar(m_pDockBar, i);
                if (p == NULL || !p->IsKindOf(RUNTIME_CLASS(CUxControlBar)))
                    continue;
                CUxControlBar* r = (CUxControlBar*)p;
                if (r->HasFixedLayout() && !bIncludeFixed)
                    continue;
                if (!r->HasFixedLayout())
                    bHasResizable = TRUE;
                if (r->IsFullRowBar())
                    bRowFull = TRUE;
                CRect rc;
                r->GetWindowRect(&rc);
                if (arr.GetSize() == 0)
                    rcUnion = rc;
                else
                    rcUnion.UnionRect(&rcUnion, &rc);
                if (r == this)
                    nThis = (int)arr.GetSize();
                arr.Add(r);
            }
        }
    }
    if (pRcUnion != NULL)
        *pRcUnion = rcUnion;
    if (pnThis != NULL)
        *pnThis = nThis;
    if (pbHasResizable != NULL)
        *pbHasResizable = bHasResizable;
    if (pbRowFull != NULL)
        *pbRowFull = bRowFull;
}

BOOL CUxControlBar::IsLastVisibleInRow(BOOL bResizableOnly)
{
    if (bResizableOnly)
    {
        CArray<CUxControlBar*, CUxControlBar*> arr;
        GetRowResizableBars(arr, FALSE);
        return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
    }
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
}

// Counts the visible bars of the wanted kind without asking which they are, so TRUE can also refer
// to another bar. With both flags set each bar is filtered out and the result is FALSE.
BOOL CUxControlBar::IsSingleVisibleInRow(BOOL bFixedOnly, BOOL bResizableOnly)
{
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    int n = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        bool bResizable = IsResizable(arr[i]);
        if ((bFixedOnly && bResizable) || (bResizableOnly && !bResizable))
            continue;
        n++;
    }
    return n == 1;
}

BOOL CUxControlBar::CanUseNextSplitter()
{
    if (m_pDockBar == NULL)
        return FALSE;
    BOOL bHorz = IsDockedHorizontally();
    INT_PTR nFirst = 0, nLast = -1;
    if (!FindRow(m_pDockBar, this, nFirst, nLast))
        return FALSE;
    CUxControlBar* pNext = NULL;
    bool bAfter = false;
    for (INT_PTR i = nFirst; i <= nLast && pNext == NULL; i++)
    {
        CControlBar* p = EntryBar(m_pDockBar, i);
        if (p == this)
            bAfter = true;
        else if (bAfter && p != NULL && p->IsVisible() && IsResizable(p))
            pNext = (CUxControlBar*)p;
    }
    // The splitter is usable if this bar or the next visible resizable one has length to give.
    // Lengths of 80 and 200 with minimums of 80 allow it, 80 and 80 do not. A missing neighbour
    // counts as minimized.
    bool bNextAtMin = pNext == NULL || pNext->GetStoredLength(bHorz) <= pNext->GetMinLength(bHorz);
    bool bThisAtMin = GetStoredLength(bHorz) <= GetMinLength(bHorz);
    return !(bThisAtMin && bNextAtMin);
}

BOOL CUxControlBar::CanUsePrevSplitter()
{
    if (m_pDockBar == NULL)
        return FALSE;
    BOOL bHorz = IsDockedHorizontally();
    INT_PTR nFirst = 0, nLast = -1;
    if (!FindRow(m_pDockBar, this, nFirst, nLast))
        return FALSE;
    bool bAfter = false;
    for (INT_PTR i = nFirst; i <= nLast; i++)
    {
        CControlBar* p = EntryBar(m_pDockBar, i);
        if (p == this)
            bAfter = true;
        else if (bAfter && p != NULL && p->IsVisible() && IsResizable(p))
        {
            CUxControlBar* r = (CUxControlBar*)p;
            if (r->GetStoredLength(bHorz) > r->GetMinLength(bHorz))
                return TRUE;
            break;
        }
    }
    return GetStoredLength(bHorz) > GetMinLength(bHorz);
}

// A minimized bar gets FALSE even if the others are minimized as well. With no other resizable bar
// in the row the loop finds nothing against it and the answer is TRUE.
BOOL CUxControlBar::AreOthersMinimizedInRow()
{
    if (IsFloating() || IsMinimizedInRow())
        return FALSE;
    BOOL bHorz = IsDockedHorizontally();
    CArray<CUxControlBar*, CUxControlBar*> arr;
    GetRowResizableBars(arr, FALSE);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i] != this && arr[i]->GetStoredLength(bHorz) != arr[i]->GetMinLength(bHorz))
            return FALSE;
    return TRUE;
}

// The row's resizable bars when this docked bar shares its row with
// another visible bar and with at least one other resizable bar.
bool CUxControlBar::GetRowForResize(CArray<CUxControlBar*, CUxControlBar*>& arr)
{
    if (m_pDockBar == NULL || IsFloating() || IsSingleVisibleInRow(FALSE, FALSE))
        return false;
    GetRowResizableBars(arr, FALSE);
    return arr.GetSize() >= 2;
}

void CUxControlBar::ExpandInRow()
{
    BOOL bHorz = IsDockedHorizontally();
    CArray<CUxControlBar*, CUxControlBar*> arr;
    if (!GetRowForResize(arr))
        return;
    int nGained = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        if (arr[i] == this)
            continue;
        int nMin = arr[i]->GetMinLength(bHorz);
        // The total of the row is kept: with 150 here and neighbours of 200 and 120 whose minimums
        // are 80 and 60, the gain is 120 + 60, this bar ends at 330 and the sum stays 470.
        nGained += arr[i]->GetStoredLength(bHorz) - nMin;
        arr[i]->SetStoredLength(bHorz, nMin);
    }
    SetStoredLength(bHorz, GetStoredLength(bHorz) + nGained);
    if (m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
}

void CUxControlBar::ContractInRow()
{
    BOOL bHorz = IsDockedHorizontally();
    CArray<CUxControlBar*, CUxControlBar*> arr;
    if (!GetRowForResize(arr))
        return;
    int n = GetStoredLength(bHorz) - GetMinLength(bHorz);
    SetStoredLength(bHorz, GetMinLength(bHorz));
    // The surplus goes round the other bars pixel by pixel: from 200 with a minimum of 80, two
    // neighbours get 60 each. GetRowForResize ensures a second bar; with this one alone n would
    // never reach 0.
    for (INT_PTR i = 0; n > 0; i = (i + 1) % arr.GetSize())
    {
        if (arr[i] == this)
            continue;
        arr[i]->SetStoredLength(bHorz, arr[i]->GetStoredLength(bHorz) + 1);
        n--;
    }
    if (m_pDockSite != NULL)
    {
        m_pDockSite->RecalcLayout();
        m_pDockSite->SetFocus();
    }
}

// Hiding stores the bar's length along the row, and showing takes that length back from the
// others, which may have grown into the gap. Containers, inner bars and a floating frame follow.
void CUxControlBar::OnBarShowChanged()
{
    // A bar being re-parented is hidden and shown again by the window
    // system on the way: that is no change of its own.
    if (m_pDockSite == NULL || m_pDockBar == NULL || (m_nTrackFlags & (UXTF_DRAGGING | UXTF_NO_WM_SIZE)) ||
        HasFixedLayout() || m_bInShowChanged)
        return;
    // ShowControlBar and RecalcLayout below can lead back here, so the flag blocks nested calls. A
    // return added before the last line would leave it set and switch the method off.
    m_bInShowChanged = TRUE;
    BOOL bHorz = IsDockedHorizontally();
    if (GetDockBarID() != UX_DOCKBAR_FLOAT && !IsKindOf(RUNTIME_CLASS(CUxDynControlBar)))
    {
        BOOL bVisible = IsVisible() && (GetStyle() & WS_VISIBLE);
        if (!bVisible)
        {
            CRect rc;
            GetWindowRect(&rc);
            if (rc.Width() > 0 || rc.Height() > 0)
                m_nHiddenLength = bHorz ? rc.Width() : rc.Height();
        }
        else if (m_nHiddenLength != 0)
        {
            int c = m_nHiddenLength;
            m_nHiddenLength = 0;
            CArray<CUxControlBar*, CUxControlBar*> all;
            GetRowResizableBars(all, FALSE);
            if (all.GetSize() > 1)
            {
                CArray<CUxControlBar*, CUxControlBar*> cand;
                for (INT_PTR i = 0; i < all.GetSize(); i++)
                    if (all[i] != this && all[i]->IsVisible() &&
                        all[i]->GetStoredLength(bHorz) > all[i]->GetMinLength(bHorz))
                        cand.Add(all[i]);
                INT_PTR i = 0;
                // Takes c away in turns of one pixel. With c = 60 and neighbours of 150 and 110,
                // both with a minimum of 80, the result is 120 and 80. After RemoveAt i stays,
                // since the next bar moves into its place. If the list runs empty, the rest of c
                // is dropped.
                while (c > 0 && cand.GetSize() > 0)
                {
                    if (i >= cand.GetSize())
                        i = 0;
                    CUxControlBar* r = cand[i];
                    r->SetStoredLength(bHorz, r->GetStoredLength(bHorz) - 1);
                    c--;
                    if (r->GetStoredLength(bHorz) <= r->GetMinLength(bHorz))
                        cand.RemoveAt(i);
                    else
                        i++;
                }
            }
        }
    }
    // A container shows while one of its bars does.
    BOOL bVisibleNow = IsVisible() && (GetStyle() & WS_VISIBLE);
    if (CUxDockDynBar* pInner = DYNAMIC_DOWNCAST(CUxDockDynBar, (CObject*)m_pDockBar))
    {
        CUxDynControlBar* pContainer = pInner->GetContainer();
        CFrameWnd* pSite = pContainer != NULL ? pContainer->GetDockingFrame() : NULL;
        // The container is hidden only when none of its bars is visible any more; the third
        // argument asks the frame to delay the change.
        if (pSite != NULL && bVisibleNow)
            pSite->ShowControlBar(pContainer, TRUE, TRUE);
        else if (pSite != NULL && pInner->GetDockedVisibleCount() == 0)
            pSite->ShowControlBar(pContainer, FALSE, TRUE);
    }
    if (!bVisibleNow)
        if (CUxDynControlBar* pSelf = DYNAMIC_DOWNCAST(CUxDynControlBar, this))
            if (pSelf->m_pInnerDockBar != NULL && pSelf->m_pInnerDockBar->GetSafeHwnd() != NULL)
            {
                CArray<CControlBar*, CControlBar*> bars;
                pSelf->m_pInnerDockBar->CollectDockedBars(bars);
                for (INT_PTR i = 0; i < bars.GetSize(); i++)
                {
                    bars[i]->DelayShow(FALSE);
                    bars[i]->SetWindowPos(NULL, 0, 0, 0, 0, 0x497);
                }
            }
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pParentFrame->RecalcLayout();
    m_bInShowChanged = FALSE;
}

// Does nothing without a position record or outside a CUxDockOuterBar. The cast also gives NULL
// for a bar that is in no dock bar.
void CUxControlBar::RenumberRowPositions()
{
    if (GetRowPositionRecord() == NULL)
        return;
    if (CUxDockOuterBar* pDock = DYNAMIC_DOWNCAST(CUxDockOuterBar, m_pDockBar))
        pDock->RenumberRow(this);
}

// The record is overwritten, not replaced, so pointers taken earlier remain usable;
// DragFixedBarInDockBar goes on reading through its own after the reset.
void CUxControlBar::ResetRowPositionRecord()
{
    if (RowPositionRecord* pRec = GetRowPositionRecord())
        *pRec = RowPositionRecord();
}
