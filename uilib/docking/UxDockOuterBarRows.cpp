// The rows of the outermost dock bar: fitting a row of toolbars (close the
// gaps of the overflowing segment, then shrink its toolbars to their
// minimums, only then wrap), winning preferred lengths back by priority,
// returning bars toward the places where the user put them, and moving a
// toolbar inside its row or into another row.
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxControlBar.h"
#include <algorithm>

namespace {

// Along the row: x of a horizontal dock bar, y of a vertical one.
int Start(const CRect& r, bool h) { return h ? r.left : r.top; }
int End(const CRect& r, bool h) { return h ? r.right : r.bottom; }
int Length(const CRect& r, bool h) { return End(r, h) - Start(r, h); }
int Thickness(const CRect& r, bool h) { return h ? r.Height() : r.Width(); }
int Along(CSize s, bool h) { return h ? s.cx : s.cy; }
void Shift(CRect& r, bool h, int d)
{
    if (h)
        r.OffsetRect(d, 0);
    else
        r.OffsetRect(0, d);
}
void SetStart(CRect& r, bool h, int v) { (h ? r.left : r.top) = v; }
void SetEnd(CRect& r, bool h, int v) { (h ? r.right : r.bottom) = v; }
void SetThickness(CRect& r, bool h, int t) { (h ? r.bottom : r.right) = (h ? r.top : r.left) + t; }
void AlignAcross(CRect& r, bool h, const CRect& ref)
{
    if (h)
        r.OffsetRect(0, ref.top - r.top);
    else
        r.OffsetRect(ref.left - r.left, 0);
}

CUxControlBar* UxBar(CControlBar* p) { return DYNAMIC_DOWNCAST(CUxControlBar, p); }

RowPositionRecord* RecordOf(CControlBar* p)
{
    CUxControlBar* pUx = UxBar(p);
    return pUx != NULL ? pUx->GetRowPositionRecord() : NULL;
}

// nOrder 0 means the record has no number yet. LayoutRow numbers the records of a row before it
// fits anything, so during a fit this is false only for bars without a record.
bool HasPriority(CControlBar* p)
{
    RowPositionRecord* pRec = RecordOf(p);
    return pRec != NULL && pRec->nOrder != 0;
}

// Returns a reference so that callers can store through it; a bar keeps separate preferred lengths
// for horizontal and vertical dock bars.
int& Preferred(RowPositionRecord* pRec, bool h) { return h ? pRec->cxPreferred : pRec->cyPreferred; }

bool IsResizable(CControlBar* p)
{
    CUxControlBar* pUx = UxBar(p);
    return pUx != NULL && !pUx->HasFixedLayout();
}

// Moves record i forward by up to d, using the gap to the next record
// first and pushing it by the rest; the last record stops at nAvail.
int PushForward(RowBarInfos& row, size_t i, int d, int nAvail, bool h)
{
    if (d <= 0)
        return 0;
    if (i + 1 == row.size())
        d = std::min(d, std::max(0, nAvail - End(row[i].rcNew, h)));
    else
    {
        // Worked case: d = 30 and a gap of 10 ask the next record for 20. If that one can move
        // only 5, this one moves 15, so the two end up touching but never overlap because of the
        // push.
        int nGap = std::max(0, Start(row[i + 1].rcNew, h) - End(row[i].rcNew, h));
        if (d > nGap)
            d = nGap + PushForward(row, i + 1, d - nGap, nAvail, h);
    }
    Shift(row[i].rcNew, h, d);
    return d;
}

// The mirror of PushForward: records are pushed toward coordinate 0, where the first one stops.
// The result is the distance really moved, which the recursive caller adds to its own gap.
int PushBackward(RowBarInfos& row, size_t i, int d, bool h)
{
    if (d <= 0)
        return 0;
    if (i == 0)
        d = std::min(d, std::max(0, Start(row[0].rcNew, h)));
    else
    {
        int nGap = std::max(0, Start(row[i].rcNew, h) - End(row[i - 1].rcNew, h));
        if (d > nGap)
            d = nGap + PushBackward(row, i - 1, d - nGap, h);
    }
    Shift(row[i].rcNew, h, -d);
    return d;
}

} // namespace

// Takes a snapshot of one bar for LayoutRow. rcCurrent and rcNew both start as the window's
// present place in dock bar coordinates, so a gap the user left between two bars can be read from
// the records.
RowBarInfo CUxDockOuterBar::MakeRowBarInfo(CControlBar* pBar, CSize sizeMax)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    RowBarInfo info;
    info.pBar = pBar;
    info.bVisible = pBar->IsVisible() != FALSE;
    info.sizeDesired = pBar->CalcDynamicLayout(-1, LayoutModeOf(pBar));
    CUxControlBar* pUx = UxBar(pBar);
    // A full-row bar asks for the whole layout length whatever its own layout says, so it competes
    // for space like an overlong toolbar.
    if (pUx != NULL && pUx->IsFullRowBar())
        (h ? info.sizeDesired.cx : info.sizeDesired.cy) = h ? sizeMax.cx : sizeMax.cy;
    CRect rcW, rcC;
    pBar->GetWindowRect(&rcW);
    pBar->GetClientRect(&rcC);
    // The minimum covers the whole window: the non-client part first, then the bar's own minimum.
    // A bar that is no CUxControlBar contributes its non-client part alone.
    info.sizeMin = CSize(rcW.Width() - rcC.Width(), rcW.Height() - rcC.Height());
    if (pUx != NULL)
        info.sizeMin += pUx->GetMinSize(h);
    ScreenToClient(&rcW);
    info.rcCurrent = rcW;
    info.rcNew = rcW;
    return info;
}

// Cuts m_arrBars into rows at its NULL entries and hands each row to LayoutRow. The pen and
// sizeResult are shared by all the calls, so the rows have to be processed in array order.
CSize CUxDockOuterBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeResult = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CSize sizeMax = GetLayoutSpace();
    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    // A query opens no deferred batch; LayoutRow moves no window in that mode either.
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pen(0, 0);
    RowBarInfos row;
    INT_PTR nSize = m_arrBars.GetSize();
    for (INT_PTR nPos = 0; nPos < nSize; nPos++)
    {
        void* pv = m_arrBars[nPos];
        if (pv != NULL && !IsPlaceHolder(pv))
            row.push_back(MakeRowBarInfo((CControlBar*)pv, sizeMax));
        // The last entry closes its row too, so the final row is laid out even when no NULL
        // follows it.
        if ((pv == NULL || nPos == nSize - 1) && !row.empty())
        {
            LayoutRow(row, sizeResult, sizeMax, pen, &layout, NULL, NULL);
            row.clear();
        }
    }
    return FinishLayout(sizeResult, layout, bStretch, bHorz);
}

// Places one row starting at pen. On return the vector holds the visible bars alone, with the
// results in rcNew. A NULL pLayout moves and shows nothing, but the bars' records (order,
// remembered place, preferred length) are still filled in and stay changed.
void CUxDockOuterBar::LayoutRow(RowBarInfos& all, CSize& sizeResult, CSize sizeMax, CPoint& pen,
    AFX_SIZEPARENTPARAMS* pLayout, int* pnRows, BOOL* pbTight)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nAvail = h ? sizeMax.cx : sizeMax.cy;
    // Hidden bars only get their delayed show or hide.
    RowBarInfos row;
    for (RowBarInfo& r : all)
    {
        if (r.bVisible)
            row.push_back(r);
        else if (pLayout != NULL)
            r.pBar->RecalcDelayShow(pLayout);
    }
    all.swap(row);
    RowBarInfos& recs = all;
    const int n = (int)recs.size();

    // Priority order; new bars get numbers after all others.
    std::vector<int> prio;
    int nFresh = 0;
    for (int i = 0; i < n; i++)
    {
        RowPositionRecord* pRec = RecordOf(recs[i].pBar);
        if (pRec == NULL)
        {
            prio.push_back(i);
            continue;
        }
        if (pRec->nOrder == 0)
            pRec->nOrder = n + 1 + nFresh++;
        // A bar without a remembered place adopts the one it has now, so ReturnTowardPlaces has
        // something to aim at.
        if (::IsRectEmpty(&pRec->rcLast))
            pRec->rcLast = recs[i].rcCurrent;
        int& nPref = Preferred(pRec, h);
        if (nPref == 0)
            nPref = Length(recs[i].rcCurrent, h);
        // The cap is stored in the record: with a preferred length of 300 and a desired length of
        // 240, 240 remains even if the bar could be longer later.
        nPref = std::min(nPref, Along(recs[i].sizeDesired, h));
        size_t j = 0;
        while (j < prio.size())
        {
            RowPositionRecord* pOther = RecordOf(recs[prio[j]].pBar);
            // Bars without a record were appended at the back and stop the search, so they stay
            // behind all numbered ones. Equal numbers pass the test, which keeps them in row
            // order.
            if (pOther == NULL || pOther->nOrder > pRec->nOrder)
                break;
            j++;
        }
        prio.insert(prio.begin() + j, i);
    }
    // The inverse of prio: prio gives the bar at a priority, rank the priority of a bar.
    // FitSegment needs the latter to sort just its own part of the row.
    std::vector<int> rank(n);
    for (int k = 0; k < n; k++)
        rank[prio[k]] = k;

    // The walk: place, fit the overflowing segment, or wrap.
    int s = 0, nThickness = 0, nRows = 1;
    bool bFitted = true;
    LONG& nPen = h ? pen.x : pen.y;
    for (int i = 0; i < n; i++)
    {
        RowBarInfo& r = recs[i];
        r.rcNew = CRect(pen, r.sizeDesired);
        // A bar that stands beyond the pen keeps its place, which preserves the gap before it. A
        // floating dock bar packs its bars without gaps.
        if (Start(r.rcCurrent, h) > nPen && !m_bFloating)
            Shift(r.rcNew, h, Start(r.rcCurrent, h) - nPen);
        // A resizable bar may run past nAvail here without causing a fit or a wrap; its end is cut
        // after the walk. A bar of fixed layout that follows it then overflows and starts the fit.
        if (End(r.rcNew, h) <= nAvail || IsResizable(r.pBar))
            nPen = End(r.rcNew, h);
        else if (FitSegment(recs, rank, s, i, nAvail, pbTight))
        {
            nPen = End(r.rcNew, h);
            bFitted = true;
        }
        else
        {
            nRows++;
            if (pbTight != NULL)
                *pbTight = TRUE;
            bFitted = false;
            EqualiseThickness(recs, s, i);
            EndRow(sizeResult, pen, nThickness);
            r.rcNew = CRect(pen, r.sizeDesired);
            nPen = End(r.rcNew, h);
            // The wrapped bar opens a new segment, so a later overflow rearranges just the bars on
            // its own line.
            s = i;
        }
        nThickness = std::max(nThickness, (int)(h ? r.sizeDesired.cy : r.sizeDesired.cx));
    }
    if (bFitted && n > 0)
        EqualiseThickness(recs, s, n - 1);
    // ReturnTowardPlaces treats neighbours in the vector as neighbours on one line, which no
    // longer holds once the row has wrapped.
    if (nRows == 1 && nAvail > 0)
        ReturnTowardPlaces(recs, prio, nAvail);
    // The cut stops at the bar's minimum: with nAvail 320, a start of 300 and a minimum of 50, the
    // end becomes 350, not 320.
    for (RowBarInfo& r : recs)
        if (End(r.rcNew, h) > nAvail)
            SetEnd(r.rcNew, h, std::max(nAvail, Start(r.rcNew, h) + Along(r.sizeMin, h)));
    if (pLayout != NULL)
    {
        for (RowBarInfo& r : recs)
        {
            if (!m_bLayoutQuery && r.rcNew != r.rcCurrent)
            {
                AfxRepositionWindow(pLayout, r.pBar->m_hWnd, &r.rcNew);
                // MFC's dock context uses this rectangle when a floating bar is docked again, so
                // it has to follow each move of a docked bar.
                if (!(r.pBar->m_dwStyle & CBRS_FLOATING) && r.pBar->m_pDockContext != NULL)
                    r.pBar->m_pDockContext->m_rectMRUDockPos = r.rcNew;
            }
            r.pBar->RecalcDelayShow(pLayout);
        }
    }
    EndRow(sizeResult, pen, nThickness);
    if (pnRows != NULL)
        *pnRows = nRows;
}

// Makes bars s to e fit into nAvail, or returns false so that LayoutRow wraps bar e. All the work
// is done on copies of the rectangles; a failed attempt leaves the row as it was.
bool CUxDockOuterBar::FitSegment(RowBarInfos& row, const std::vector<int>& rank, int s, int e, int nAvail,
    BOOL* pbTight)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const int m = e - s + 1;
    std::vector<CRect> rc;
    for (int k = s; k <= e; k++)
        rc.push_back(row[k].rcNew);
    int nFree = Start(rc[0], h);
    for (int k = 1; k < m; k++)
        nFree += Start(rc[k], h) - End(rc[k - 1], h);
    // With several bars nFree is now nAvail minus the sum of their lengths. Bars at 40-200,
    // 250-400 and 400-560 with nAvail 500 give 40 + 50 + 0 - 60 = 30, so closing gaps is enough:
    // they end at 30-190, 190-340 and 340-500.
    if (m > 1)
        nFree += nAvail - End(rc[m - 1], h);

    bool bFits = false, bRestoreRan = false;
    // At exactly 0 the bars fill the row. The shrinking branch then packs them without cutting
    // anything and still lets preferred lengths be won back.
    if (nFree >= 1)
    {
        // Close the gaps from the end.
        int nLimit = nAvail;
        for (int k = m - 1; k >= 0; k--)
        {
            if (End(rc[k], h) > nLimit)
                Shift(rc[k], h, nLimit - End(rc[k], h));
            nLimit = Start(rc[k], h);
        }
        bFits = Start(rc[0], h) >= 0;
    }
    if (!bFits)
    {
        // Shrink from the end, each bar down to its minimum.
        int nOverflow = -nAvail;
        for (int k = 0; k < m; k++)
            nOverflow += Length(rc[k], h);
        if (nOverflow >= 0)
        {
            int nLimit = nAvail;
            for (int k = m - 1; k >= 0; k--)
            {
                Shift(rc[k], h, nLimit - End(rc[k], h));
                if (nOverflow > 0)
                {
                    // The end already touches nLimit, so the cut is taken from the start. Three
                    // bars of 200 in 500 overflow by 100: if the last may lose 50 and the middle
                    // one 50, they become 350-500 and 200-350, and the first stays at 0-200.
                    int nCut = std::min(nOverflow, std::max(0, Length(rc[k], h) - Along(row[s + k].sizeMin, h)));
                    SetStart(rc[k], h, Start(rc[k], h) + nCut);
                    nOverflow -= nCut;
                }
                nLimit = Start(rc[k], h);
            }
            // Overflow left at this point means that each bar of the segment is already at its
            // minimum or below it, and a wrap is the only way out.
            bFits = nOverflow == 0 && Start(rc[0], h) >= 0;
            if (bFits && Start(rc[0], h) == 0 && m > 1)
            {
                // Preferred lengths come back by priority: a bar takes from
                // the bars of lower priority, the lowest first.
                bRestoreRan = true;
                std::vector<int> byRank;
                for (int k = 0; k < m; k++)
                    byRank.push_back(k);
                std::sort(byRank.begin(), byRank.end(), [&](int a, int b) { return rank[s + a] < rank[s + b]; });
                bool bChanged = false;
                // Starts at the second lowest, since the lowest has nobody to take from, and ends
                // with the highest. A bar of high priority can therefore also take back what a
                // lower one has just won.
                for (int a = m - 2; a >= 0; a--)
                {
                    int k = byRank[a];
                    if (!HasPriority(row[s + k].pBar))
                        continue;
                    int nMissing = Preferred(RecordOf(row[s + k].pBar), h) - Length(rc[k], h);
                    for (int b = m - 1; b > a && nMissing > 0; b--)
                    {
                        int d = byRank[b];
                        if (!HasPriority(row[s + d].pBar))
                            continue;
                        // The giver never drops below its minimum. A bar at 150 that prefers 200
                        // is missing 50; a giver of 200 with a minimum of 100 can spare it all and
                        // ends at 150.
                        int nGive = std::min(nMissing, std::max(0, Length(rc[d], h) - Along(row[s + d].sizeMin, h)));
                        if (nGive <= 0)
                            continue;
                        SetEnd(rc[d], h, End(rc[d], h) - nGive);
                        SetEnd(rc[k], h, End(rc[k], h) + nGive);
                        nMissing -= nGive;
                        bChanged = true;
                    }
                }
                // The exchange changed ends only, so bars may now overlap or leave holes.
                // Repacking from 0 cures both, and as the sum of the lengths is unchanged, the
                // last bar still ends at nAvail.
                if (bChanged)
                {
                    int nPos = 0;
                    for (int k = 0; k < m; k++)
                    {
                        Shift(rc[k], h, nPos - Start(rc[k], h));
                        nPos = End(rc[k], h);
                    }
                }
            }
        }
    }
    if (!bFits)
        return false;
    for (int k = 0; k < m; k++)
        row[s + k].rcNew = rc[k];
    // Tight tells MoveBarInRow that no free space is left to move into. Only a segment that
    // reaches the first or last bar of the row can report it, and a flag already set is not
    // cleared.
    if (pbTight != NULL && !*pbTight && (s == 0 || e == (int)row.size() - 1))
    {
        bool bNoGap = Start(rc[0], h) <= 0 && End(rc[m - 1], h) >= nAvail;
        for (int k = 1; k < m && bNoGap; k++)
            bNoGap = Start(rc[k], h) <= End(rc[k - 1], h);
        if (bRestoreRan || bNoGap)
            *pbTight = TRUE;
    }
    return true;
}

// Gives the stretchable bars of a segment the thickness of the thickest among them. The others
// neither count toward the maximum nor change.
void CUxDockOuterBar::EqualiseThickness(RowBarInfos& row, int s, int e)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nMax = 0, nCount = 0;
    for (int k = s; k <= e; k++)
    {
        CUxControlBar* pUx = UxBar(row[k].pBar);
        if (pUx != NULL && pUx->CanStretchAcrossRow())
        {
            nMax = std::max(nMax, Thickness(row[k].rcNew, h));
            nCount++;
        }
    }
    if (nCount < 2)
        return;
    for (int k = s; k <= e; k++)
    {
        CUxControlBar* pUx = UxBar(row[k].pBar);
        if (pUx != NULL && pUx->CanStretchAcrossRow())
            SetThickness(row[k].rcNew, h, nMax);
    }
}

// Moves packed bars back toward rcLast in two passes: the first pushes neighbours along, the
// second only uses free space. Lengths stay as the fit left them.
void CUxDockOuterBar::ReturnTowardPlaces(RowBarInfos& row, const std::vector<int>& prio, int nAvail)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const int n = (int)row.size();
    auto shiftOf = [&](int i) {
        RowPositionRecord* pRec = RecordOf(row[i].pBar);
        if (pRec == NULL || pRec->nOrder == 0 || ::IsRectEmpty(&pRec->rcLast) || CRect(pRec->rcLast) == row[i].rcNew)
            return 0;
        return Start(CRect(pRec->rcLast), h) - Start(row[i].rcNew, h);
    };
    // Lowest priority first, so the bars of higher priority move last.
    for (auto it = prio.rbegin(); it != prio.rend(); ++it)
    {
        // Read afresh from rcNew for each bar, because a push for an earlier bar may have moved
        // this one too.
        int nShift = shiftOf(*it);
        if (nShift > 0)
            PushForward(row, (size_t)*it, nShift, nAvail, h);
        else if (nShift < 0)
            PushBackward(row, (size_t)*it, -nShift, h);
    }
    // Then each bar only into the free space next to it.
    for (auto it = prio.rbegin(); it != prio.rend(); ++it)
    {
        // Without pushing, no bar can disturb a neighbour that already reached its place. The
        // first bar has nothing before it and the last nothing after it, so neither moves outward
        // here.
        int i = *it;
        int nShift = shiftOf(i);
        if (nShift == 0)
            continue;
        CRect& rc = row[i].rcNew;
        if (nShift < 0 && i > 0)
            Shift(rc, h, -std::min(-nShift, std::max(0, Start(rc, h) - End(row[i - 1].rcNew, h))));
        else if (nShift > 0 && i < n - 1)
            Shift(rc, h, std::min(nShift, std::max(0, Start(row[i + 1].rcNew, h) - End(rc, h))));
        if (i == 0 && Start(rc, h) < 0)
            Shift(rc, h, -Start(rc, h));
        if (i == n - 1 && End(rc, h) > nAvail)
            Shift(rc, h, nAvail - End(rc, h));
    }
}

// Finds the stretch between two NULL entries that holds pBar. Both bounds are inclusive and the
// range may contain placeholders; on failure the outputs are not set, so callers must test the
// result.
bool CUxDockOuterBar::FindRowOf(CControlBar* pBar, INT_PTR& nFirst, INT_PTR& nLast)
{
    INT_PTR nPos = FindBar(pBar);
    if (nPos < 0)
        return false;
    nFirst = nPos;
    while (nFirst > 0 && m_arrBars[nFirst - 1] != NULL)
        nFirst--;
    nLast = nPos;
    while (nLast + 1 < m_arrBars.GetSize() && m_arrBars[nLast + 1] != NULL)
        nLast++;
    return true;
}

// Makes pBar the most important bar of its row. The others follow from 2 in their old order, and
// bars without a number come last: A=1, B=2, C=3 becomes C=1, A=2, B=3 when C is moved.
void CUxDockOuterBar::RenumberRow(CControlBar* pBar)
{
    INT_PTR nFirst, nLast;
    if (!FindRowOf(pBar, nFirst, nLast))
        return;
    std::vector<RowPositionRecord*> numbered, fresh;
    for (INT_PTR i = nFirst; i <= nLast; i++)
    {
        void* pv = m_arrBars[i];
        if (IsPlaceHolder(pv) || pv == pBar)
            continue;
        RowPositionRecord* pRec = RecordOf((CControlBar*)pv);
        if (pRec != NULL)
            (pRec->nOrder != 0 ? numbered : fresh).push_back(pRec);
    }
    // Records with equal numbers keep their order in the row, thanks to the stable sort.
    std::stable_sort(numbered.begin(), numbered.end(),
        [](RowPositionRecord* a, RowPositionRecord* b) { return a->nOrder < b->nOrder; });
    if (RowPositionRecord* pOwn = RecordOf(pBar))
        pOwn->nOrder = 1;
    int nNext = 2;
    for (RowPositionRecord* p : numbered)
        p->nOrder = nNext++;
    for (RowPositionRecord* p : fresh)
        p->nOrder = nNext++;
}

// Handles a drag of pBar by nShift: shift its remembered place, query the row, then choose between
// a new preferred length, an exchange with the neighbour and a plain move, and at last lay out for
// real. pbChanged reports a changed preferred length, not an exchange.
void CUxDockOuterBar::MoveBarInRow(CControlBar* pBar, int nShift, BOOL* pbChanged)
{
    if (pbChanged != NULL)
        *pbChanged = FALSE;
    INT_PTR nFirst, nLast;
    if (nShift == 0 || !FindRowOf(pBar, nFirst, nLast))
        return;
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize sizeMax = GetLayoutSpace();
    int nAvail = h ? sizeMax.cx : sizeMax.cy;
    RowPositionRecord* pRec = RecordOf(pBar);
    if (pRec != NULL)
    {
        CRect rcLast(pRec->rcLast);
        if (rcLast.IsRectEmpty())
        {
            pBar->GetWindowRect(&rcLast);
            ScreenToClient(&rcLast);
        }
        Shift(rcLast, h, nShift);
        // The end is limited before the start, so a bar longer than the row finishes at 0.
        if (End(rcLast, h) > nAvail)
            Shift(rcLast, h, nAvail - End(rcLast, h));
        if (Start(rcLast, h) < 0)
            Shift(rcLast, h, -Start(rcLast, h));
        pRec->rcLast = rcLast;
    }

    // A query of the row: how many visual rows, and whether it is tight.
    auto collect = [&]() {
        RowBarInfos row;
        for (INT_PTR i = nFirst; i <= nLast; i++)
            if (!IsPlaceHolder(m_arrBars[i]))
                row.push_back(MakeRowBarInfo((CControlBar*)m_arrBars[i], sizeMax));
        return row;
    };
    RowBarInfos row = collect();
    // A bar without a record has no remembered place to shift, so the snapshot itself is moved
    // instead.
    if (pRec == NULL)
        for (RowBarInfo& r : row)
            if (r.pBar == pBar)
                Shift(r.rcCurrent, h, nShift);
    // Only this row is laid out, so the pen must begin at the row's present position across the
    // dock bar, taken from its first visible bar.
    CPoint penStart(0, 0);
    for (RowBarInfo& r : row)
        if (r.bVisible)
        {
            (h ? penStart.y : penStart.x) = h ? r.rcCurrent.top : r.rcCurrent.left;
            break;
        }
    CSize sizeQuery(0, 0);
    CPoint pen = penStart;
    int nRows = 1;
    BOOL bTight = FALSE;
    LayoutRow(row, sizeQuery, sizeMax, pen, NULL, &nRows, &bTight);
    if (m_bLayoutQuery)
        return;

    const int n = (int)row.size();
    // The query dropped hidden bars from the vector. A hidden pBar is not found, and the -1 keeps
    // it out of all the decisions below.
    int iBar = -1;
    for (int i = 0; i < n; i++)
        if (row[i].pBar == pBar)
            iBar = i;
    bool bChanged = false, bExchange = false;
    if (n > 1 && pRec != NULL && iBar >= 0)
    {
        if (bTight)
        {
            if (nRows == 1 && iBar == 0)
                bExchange = true;
            else if (nRows == 1)
            {
                int L = Length(row[iBar].rcNew, h), D = Along(row[iBar].sizeDesired, h);
                int M = Along(row[iBar].sizeMin, h);
                // In a tight row the drag changes the length. With L = 120, D = 200 and M = 80, a
                // shift of -30 grows the bar by 30 to 150, while +60 is held at 40 and shrinks it
                // to 80.
                int c = nShift < 0 ? std::min(D - L, -nShift) : std::min(L - M, nShift);
                if (c > 0)
                {
                    // The fit serves preferred lengths by priority, so the dragged bar must be
                    // first or others could take its new length away.
                    if (pRec->nOrder != 1)
                        RenumberRow(pBar);
                    int nPref = std::min(D, nShift < 0 ? L + c : L - c);
                    int& nStored = Preferred(pRec, h);
                    if (nPref != nStored)
                    {
                        nStored = nPref;
                        bChanged = true;
                    }
                }
                // The bar is already at its limit or its stored length is the same, so changing
                // places is what remains.
                if (!bChanged)
                {
                    RenumberRow(pBar);
                    bExchange = true;
                }
            }
            else
            {
                RenumberRow(pBar);
                bExchange = true;
            }
        }
        else
        {
            // Gaps are measured on rcCurrent, the places before this drag; the first bar's gap
            // counts from 0.
            auto gapOf = [&](int k) {
                int g = k == 0 ? Start(row[0].rcCurrent, h) : Start(row[k].rcCurrent, h) - End(row[k - 1].rcCurrent, h);
                return std::max(0, g);
            };
            // Moving back, only the gap directly before the bar avoids an exchange. Moving
            // forward, a gap after any later bar or room behind the last one does.
            if (nShift < 0)
                bExchange = gapOf(iBar) == 0;
            else if (iBar < n - 1)
            {
                bool bGap = false;
                for (int k = iBar + 1; k < n && !bGap; k++)
                    bGap = gapOf(k) > 0;
                CRect rcClient;
                GetClientRect(&rcClient);
                if (!bGap && !rcClient.IsRectEmpty() && End(rcClient, h) - End(row[n - 1].rcCurrent, h) <= 0)
                    bExchange = true;
            }
            if (bExchange)
                RenumberRow(pBar);
        }
    }
    if (bExchange)
    {
        // Past a neighbour's threshold the two bars change places.
        pRec->rcLast = row[iBar].rcNew;
        const CRect& rcBar = row[iBar].rcNew;
        // At either end of the row there is no neighbour on that side, and the exchange is
        // dropped.
        int j = nShift < 0 ? iBar - 1 : iBar + 1;
        RowPositionRecord* pOther = (j >= 0 && j < n) ? RecordOf(row[j].pBar) : NULL;
        if (pOther != NULL)
        {
            const CRect& rcOther = row[j].rcNew;
            // Going forward with the bar at 100-180 and its neighbour at 180-300, a shift of 50
            // leaves 300 - 180 - 50 - 1 = 69, so the bar stays if the neighbour's remembered place
            // also allows it. A shift of 120 gives -1 and the two are exchanged.
            bool bStay = nShift < 0
                ? Start(CRect(pOther->rcLast), h) < Start(rcBar, h) &&
                      Start(rcBar, h) - Start(rcOther, h) + nShift - 1 > 0
                : Start(CRect(pOther->rcLast), h) >= Start(rcOther, h) - Length(rcBar, h) &&
                      End(rcOther, h) - End(rcBar, h) - nShift - 1 > 0;
            if (!bStay)
            {
                // Row indices skip hidden bars and placeholders, so the array positions have to be
                // looked up.
                INT_PTR a = FindBar(pBar), b = FindBar(row[j].pBar);
                m_arrBars[a] = row[j].pBar;
                m_arrBars[b] = pBar;
            }
        }
    }

    // The row for real, then every visible bar of it redrawn.
    row = collect();
    // The query moved the pen, so the real pass has to start again from the saved point.
    pen = penStart;
    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    layout.hDWP = ::BeginDeferWindowPos((int)row.size());
    LayoutRow(row, sizeQuery, sizeMax, pen, &layout, NULL, NULL);
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    for (RowBarInfo& r : row)
        r.pBar->RedrawWindow(NULL, NULL,
            RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_NOFRAME);
    if (pbChanged != NULL)
        *pbChanged = bChanged ? TRUE : FALSE;
}

// Moves pBar next to the bars in arrOthers if they all have room, editing m_arrBars and the
// window's place but running no layout itself. Each FALSE return comes before the first change.
BOOL CUxDockOuterBar::ReorderBarInRow(CControlBar* pBar, const CArray<CControlBar*, CControlBar*>& arrOthers,
    int nShift)
{
    bool h = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // A CUxControlBar counts with its minimum, as a fit can shrink it that far; other bars count
    // with their present length.
    auto lengthOf = [&](CControlBar* p) {
        if (CUxControlBar* pUx = UxBar(p))
            return Along(pUx->GetMinSize(h), h);
        CRect rc;
        p->GetWindowRect(&rc);
        return Length(rc, h);
    };
    INT_PTR nOld = FindBar(pBar);
    if (nOld < 0 || arrOthers.GetSize() == 0)
        return FALSE;
    int nSum = 0;
    for (INT_PTR i = 0; i < arrOthers.GetSize(); i++)
        nSum += lengthOf(arrOthers[i]);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (Length(rcClient, h) - nSum < lengthOf(pBar))
        return FALSE;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    ScreenToClient(&rcBar);
    int nStart = Start(rcBar, h) + nShift;
    // Holds the start at 0: a start of 20 with a shift of -50 gives -30, so the shift becomes -20.
    if (nStart < 0)
    {
        nShift -= nStart;
        nStart = 0;
    }
    // The bar to insert before, visiting the others in the caller's order.
    CControlBar* pBefore = NULL;
    for (INT_PTR i = 0; i < arrOthers.GetSize(); i++)
    {
        CControlBar* p = arrOthers[i];
        if (p == pBar)
            continue;
        CRect rc;
        p->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (Start(rc, h) >= nStart)
            pBefore = p;
        else if (End(rc, h) >= nStart)
        {
            // The middle of the bar decides: over a bar at 100-200, a start of 140 inserts before
            // it, while 170 keeps the choice made so far.
            if (nStart <= (Start(rc, h) + End(rc, h)) / 2)
                pBefore = p;
            break;
        }
        else if (pBefore != NULL)
            break;
    }
    CControlBar* pRef = pBefore != NULL ? pBefore : arrOthers[arrOthers.GetSize() - 1];
    if (pRef == pBar || FindBar(pRef) < 0)
        return FALSE;
    m_arrBars.RemoveAt(nOld);
    RemoveEmptyRowAt(nOld);
    CRect rcRef;
    pRef->GetWindowRect(&rcRef);
    ScreenToClient(&rcRef);
    CRect rcNew = rcBar;
    Shift(rcNew, h, nShift);
    AlignAcross(rcNew, h, rcRef);
    if (pBefore != NULL)
    {
        // Looked up only now, since the removal above may have moved the entries.
        m_arrBars.InsertAt(FindBar(pBefore), pBar);
        // The window must not start after the bar it precedes, because the next layout reads the
        // bars' places from their windows.
        if (Start(rcNew, h) > Start(rcRef, h))
            Shift(rcNew, h, Start(rcRef, h) - Start(rcNew, h));
    }
    else
    {
        m_arrBars.InsertAt(FindBar(pRef) + 1, pBar);
        if (Start(rcNew, h) < End(rcRef, h))
            Shift(rcNew, h, End(rcRef, h) - Start(rcNew, h));
    }
    // Moved without redraw or change notice; MakeRowBarInfo will find this place as rcCurrent.
    if (rcNew != rcBar)
        pBar->SetWindowPos(NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
            SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOSENDCHANGING);
    return TRUE;
}
