// The button layout of the toolbar and its answers to the framework's
// layout queries.
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxBarContentExpandButton.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include <vector>

namespace {

// A client DC of the bar with the layout font selected.
class CLayoutDC : public CClientDC
{
public:
    // Until the bar has a window the base gets NULL, and CClientDC then opens a DC for the whole
    // screen, so sizes can be measured before the bar is created.
    CLayoutDC(CWnd* pWnd, CFont* pFont) : CClientDC(pWnd->GetSafeHwnd() != NULL ? pWnd : NULL)
    {
        m_pOld = SelectObject(pFont);
    }
    // The old font goes back here because a derived destructor runs before the base one, which
    // releases the DC.
    ~CLayoutDC() { SelectObject(m_pOld); }
    CFont* m_pOld;
};

// Decides which buttons take no part in layout: hidden ones, and a separator whose next neighbour
// is hidden. For A, separator, hidden B, C the separator goes with B, so A and C adjoin.
// Measuring, wrapping and placing all use this test, which keeps their totals in step.
bool IsSkipped(const CArray<CUxBarButton*, CUxBarButton*>& buttons, int i)
{
    CUxBarButton* p = buttons[i];
    if (p->GetStyle() & TBBS_HIDDEN)
        return true;
    return p->IsSeparator() && i + 1 < buttons.GetSize() && (buttons[i + 1]->GetStyle() & TBBS_HIDDEN);
}

} // namespace

// Picks the kind under which SetWrap and IsWrap store and read a button's row break: 2 for a
// floating bar, a child-mode bar or one without a window, 1 for vertical docking, 0 for
// horizontal. Wrapping, sizing and placing must agree on it, or the breaks set by one would not be
// seen by the next.
int CUxToolControlBar::GetWrapKind() const
{
    if (IsChildMode() || GetSafeHwnd() == NULL || IsFloating())
        return 2;
    return IsDockedVertically() ? 1 : 0;
}

// While the cache is on, the first call for an index in one orientation measures the button and
// later calls return the stored size. The key holds neither the DC's font nor sizeDef, so both
// must stay the same for as long as the cache is on.
CSize CUxToolControlBar::MeasureButton(CDC* pDC, int nIndex, CSize sizeDef, bool bHorz)
{
    CUxBarButton* p = m_buttons[nIndex];
    if (!m_bMeasureCache)
        return p->CalculateLayout(pDC, sizeDef, bHorz);
    CArray<CSize, CSize>& cache = bHorz ? m_sizeCacheHorz : m_sizeCacheVert;
    // A button count that differs from the cache's makes every index doubtful, so the whole array
    // is reset. A cx of -1 marks an entry not yet measured.
    if (cache.GetSize() != m_buttons.GetSize())
    {
        cache.SetSize(m_buttons.GetSize());
        for (INT_PTR i = 0; i < cache.GetSize(); i++)
            cache[i] = CSize(-1, -1);
    }
    if (cache[nIndex].cx < 0)
        cache[nIndex] = p->CalculateLayout(pDC, sizeDef, bHorz);
    return cache[nIndex];
}

// Places the buttons in passes: the chevron takes its space, a pen walks the buttons along the
// breaks left by the Wrap methods, edge separators are dropped, rows are aligned, and the
// chevron's list is completed. It reads wrap marks but never sets them, so SizeToolBar has to run
// first when the length has changed.
void CUxToolControlBar::RecalcButtonPositions()
{
    if (GetSafeHwnd() == NULL || GetButtonsCount() == 0)
        return;
    CUxPaintManagerPtr& paint = CUxPaintManagerPtr::Instance();
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const bool bFloating = IsFloating() != FALSE;
    const bool bMultiRow = IsMultiRowLayout();
    const bool bPalette = m_bPaletteMode != 0;
    const int nWrapKind = GetWrapKind();
    const bool bVertMulti = bMultiRow && !bHorz;
    // Palette mode measures its buttons as horizontal ones even when the bar's style is vertical,
    // and the DC's font has to follow the same choice.
    const bool bMeasureHorz = bHorz || bPalette;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcWork(rcClient);
    rcWork.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    CLayoutDC dc(this, GetLayoutFont(!bMeasureHorz));
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    const bool bDockerBk = paint->HasDockerBackground(this, 0);

    int nCount = GetButtonsCount();
    CUxBarContentExpandButton* pChevron = GetRightButton();
    if (pChevron != NULL)
    {
        // The chevron is taken to be the last entry of m_buttons; one less in the count keeps it
        // out of every loop below.
        nCount--;
        // The list is rebuilt on each pass from the buttons that do not fit, so entries of an
        // earlier layout must go first.
        pChevron->m_arrHidden.RemoveAll();
        CSize s = pChevron->CalculateLayout(&dc, sizeDef, bMeasureHorz);
        if (bFloating || bPalette)
        {
            // A floating or palette bar shows no chevron and gives up no space for it, but the
            // button still gets a rectangle of its measured size.
            pChevron->SetVisible(false);
            pChevron->SetRect(CRect(rcWork.TopLeft(), s));
            if (nCount == 0)
                return;
        }
        else
        {
            pChevron->SetVisible(true);
            CSize off(0, 0);
            paint->GetToolbarButtonOffset(off);
            if (bHorz)
            {
                pChevron->SetRect(CRect(rcWork.right - s.cx, rcWork.top, rcWork.right, rcWork.bottom));
                // Space for the chevron, the look's offset and one pixel leaves the work area
                // before any button is placed. With a chevron 12 wide and an offset of 2, the
                // right edge moves in by 15. CalcSize adds the same amount, so the two must change
                // together.
                rcWork.right -= s.cx + off.cx + 1;
            }
            else
            {
                pChevron->SetRect(CRect(rcWork.left, rcWork.bottom - s.cy, rcWork.right, rcWork.bottom));
                rcWork.bottom -= s.cy + off.cy + 1;
            }
        }
    }
    CPoint pen(rcWork.left, rcWork.top);
    int nGap = 0;
    if (!bFloating && bMultiRow)
    {
        if (!bHorz)
        {
            // Columns of a vertical multi-row bar run from right to left, so pen.x is the right
            // edge of the current column. The pixel taken from pen.y is given back when the rows
            // are aligned further down.
            pen.x = rcWork.right - (bDockerBk ? 2 : 1);
            pen.y -= 1;
        }
        else if (bDockerBk)
            pen.y += 1;
    }
    // The row spacing belongs to docked multi-row layout.
    if (!bFloating && bMultiRow)
        nGap = paint->GetWrappedRowGap(this);
    if (bVertMulti && bFloating)
        pen.x = rcWork.right;
    const CPoint penStart(pen);
    // Thickness of the current row or column. It starts from the default button size, so a row of
    // smaller buttons still takes up that much.
    int nExtent = bVertMulti ? sizeDef.cx : sizeDef.cy;

    // Visibility and rectangles are collected here first, because the later passes can still drop
    // or shift a button. A skipped entry keeps visibility 0 and an empty rectangle.
    std::vector<char> vis(nCount, 0);
    std::vector<CRect> rcs(nCount, CRect(0, 0, 0, 0));
    int nPrevVisible = -1;
    bool bHidden = false;
    for (int i = 0; i < nCount; i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (IsSkipped(m_buttons, i))
            continue;
        p->SetVertDocked(!bHorz && !bPalette);
        // A separator in first place or right after another visible separator is dropped without
        // moving the pen, so no double lines appear.
        if (p->IsSeparator() && (i == 0 || (nPrevVisible >= 0 && m_buttons[nPrevVisible]->IsSeparator())))
            continue;
        CSize s = p->CalculateLayout(&dc, sizeDef, bMeasureHorz);
        CRect rc(pen, s);
        vis[i] = 1;
        nExtent = std::max<int>(nExtent, bVertMulti ? s.cx : s.cy);
        // The wrap mark sits on the last button of a row, so the button keeps its place and only
        // the pen moves on. With a thickness of 22 and a gap of 2, pen.y goes down by 24 and pen.x
        // returns to the row start.
        if ((bFloating || bMultiRow || bPalette) && p->IsWrap(nWrapKind))
        {
            if (bVertMulti)
            {
                pen.x -= nExtent + nGap;
                pen.y = penStart.y;
            }
            else
            {
                pen.y += nExtent + nGap;
                pen.x = penStart.x;
            }
            nExtent = bVertMulti ? sizeDef.cx : sizeDef.cy;
        }
        else
        {
            const bool bAlongX = bHorz || bPalette;
            if (bAlongX)
                pen.x += s.cx;
            else
                pen.y += s.cy;
            // In a single row a button past the work area is hidden and the pen steps back, so a
            // smaller one after it may still fit. With a right edge of 100 and the pen at 90, a
            // button 23 wide ends at 113 and is hidden; a following one of 8 ends at 98 and stays.
            if (!bMultiRow && (bAlongX ? rc.right > rcWork.right : rc.bottom > rcWork.bottom))
            {
                vis[i] = 0;
                if (bAlongX)
                    pen.x -= s.cx;
                else
                    pen.y -= s.cy;
                if (!bPalette && !bFloating)
                    bHidden = true;
            }
        }
        // The pen held the column's right edge, so the rectangle moves left by its own width to
        // end there.
        if (bVertMulti)
            rc.OffsetRect(-s.cx, 0);
        rcs[i] = rc;
        // Separators are left out of this list; those needed between groups are put back at the
        // end of the method.
        if (!vis[i] && !p->IsSeparator() && !bMultiRow && pChevron != NULL)
            pChevron->m_arrHidden.Add(p);
        if (vis[i])
            nPrevVisible = i;
    }
    if (bHidden)
    {
        // Once buttons are hidden, a separator can be left at the start of the row, for instance
        // when the button before it did not fit. It is dropped and everything after it moves up by
        // its length.
        int nShift = 0;
        for (int i = 0; i < nCount; i++)
        {
            if (!vis[i])
                continue;
            if (!m_buttons[i]->IsSeparator())
                break;
            vis[i] = 0;
            nShift += bHorz ? rcs[i].Width() : rcs[i].Height();
        }
        if (nShift != 0)
            for (int i = 0; i < nCount; i++)
                rcs[i].OffsetRect(bHorz ? -nShift : 0, bHorz ? 0 : -nShift);
        // The same at the far end: in A, separator, B with B hidden, the separator would divide A
        // from nothing. Nothing follows it, so no shift is needed.
        for (int i = nCount - 1; i >= 0; i--)
        {
            if (!vis[i])
                continue;
            if (!m_buttons[i]->IsSeparator())
                break;
            vis[i] = 0;
        }
    }
    // Rows: thickness, separators stretched, buttons centred.
    const bool bRowsByMarks = bFloating || bMultiRow || bPalette;
    // Tells across which axis a row is thick: by height where rows run horizontally, by width
    // where they are columns.
    const bool bThickByHeight = bHorz || bFloating || bPalette;
    int nRowStart = 0;
    for (int i = 0; i < nCount; i++)
    {
        const bool bEnd = i == nCount - 1 || (bRowsByMarks && m_buttons[i]->IsWrap(nWrapKind));
        if (!bEnd)
            continue;
        int nThick = 0;
        // The thickness covers all buttons of the row, also those not visible in this pass, since
        // vis is not consulted here.
        for (int j = nRowStart; j <= i; j++)
        {
            CSize s;
            m_buttons[j]->GetSize(&s);
            nThick = std::max<int>(nThick, bThickByHeight ? s.cy : s.cx);
        }
        for (int j = nRowStart; j <= i; j++)
        {
            CUxBarButton* p = m_buttons[j];
            // Buttons skipped by the placing loop pass through here too, so they are marked not
            // visible and lose the rectangle of the previous layout.
            p->SetVisible(vis[j] != 0);
            CRect rc = rcs[j];
            if (p->IsSeparator())
            {
                // A separator spans the whole row, while a button is centred in it: in a row 22
                // thick, a button 16 high moves down by 3. Columns are anchored at their right
                // edge, so there the growth and the shift go to the left.
                if (bThickByHeight)
                    rc.bottom = rc.top + nThick;
                else
                    rc.left = rc.right - nThick;
            }
            else if (bThickByHeight)
                rc.OffsetRect(0, (nThick - rc.Height()) / 2);
            else
                rc.OffsetRect(-((nThick - rc.Width()) / 2), 0);
            if (bFloating || bMultiRow)
                rc.OffsetRect(0, 1);
            rcs[j] = rc;
            p->SetRect(rc);
        }
        nRowStart = i + 1;
    }
    int nRows = 1;
    // The last button is left out of the count, because a mark on it has nothing after it to start
    // a new row.
    for (int i = 0; i < nCount - 1; i++)
        if (bRowsByMarks && m_buttons[i]->IsWrap(nWrapKind))
            nRows++;
    // In a single docked row the position across the bar is set again from the client area,
    // replacing the row-based one. The shift subtracts the current top or left, so the result is
    // absolute: a button 22 high in a client area of 28 gets its top at 3.
    if (nRows == 1 && !bPalette && !bFloating && !bMultiRow)
    {
        for (int i = 0; i < nCount; i++)
        {
            CUxBarButton* p = m_buttons[i];
            CRect rc = rcs[i];
            if (p->IsSeparator())
            {
                if (bHorz)
                {
                    rc.top = m_cyTopBorder;
                    rc.bottom = rcClient.Height() + m_cyBottomBorder;
                }
                else
                {
                    rc.left = m_cxLeftBorder;
                    rc.right = rcClient.Width() + m_cxRightBorder;
                }
            }
            else if (bHorz)
                rc.OffsetRect(0, (rcClient.Height() - rc.Height()) / 2 - rc.top);
            else
                rc.OffsetRect((rcClient.Width() - rc.Width()) / 2 - rc.left, 0);
            p->SetRect(rc);
        }
    }
    else if (!bPalette)
    {
        const int nIn = bDockerBk ? 2 : 1;
        nRowStart = 0;
        for (int i = 0; i < nCount; i++)
        {
            const bool bEnd = i == nCount - 1 || (bRowsByMarks && m_buttons[i]->IsWrap(nWrapKind));
            if (!bEnd)
                continue;
            // With several rows, or in multi-row layout, separators are cut to the span of the
            // visible buttons in their row. The start values leave nMin above nMax when a row has
            // no such button, and its separators then stay as they are.
            int nMin = INT_MAX, nMax = INT_MIN;
            for (int j = nRowStart; j <= i; j++)
            {
                if (!vis[j] || m_buttons[j]->IsSeparator())
                    continue;
                CRect rc;
                m_buttons[j]->GetRect(&rc);
                nMin = std::min<int>(nMin, bHorz ? rc.top : rc.left);
                nMax = std::max<int>(nMax, bHorz ? rc.bottom : rc.right);
            }
            if (nMin <= nMax)
            {
                // The loop stops before i, so a separator that itself ends the row keeps its
                // earlier rectangle. For buttons from 3 to 25 and nIn 1, a horizontal bar's
                // separators run from 2 to 26.
                for (int j = nRowStart; j < i; j++)
                {
                    CUxBarButton* p = m_buttons[j];
                    if (!p->IsSeparator())
                        continue;
                    CRect rc;
                    p->GetRect(&rc);
                    if (bHorz)
                    {
                        rc.top = nMin - nIn;
                        rc.bottom = nMax + nIn;
                    }
                    else
                    {
                        rc.left = nMin - nIn;
                        rc.right = nMax + nIn + 1;
                    }
                    p->SetRect(rc);
                }
            }
            nRowStart = i + 1;
        }
    }
    if (pChevron != NULL)
    {
        if (!bPalette)
            for (INT_PTR k = pChevron->m_arrHidden.GetSize() - 1; k >= 0; k--)
                if (pChevron->m_arrHidden[k]->GetStyle() & TBBS_HIDDEN)
                    pChevron->m_arrHidden.RemoveAt(k);
        // Only in child mode does the chevron's disabled style depend on whether any button is
        // hidden behind it.
        if (IsChildMode())
        {
            if (pChevron->m_arrHidden.GetSize() > 0)
                pChevron->ModifyStyle(0, TBBS_DISABLED);
            else
                pChevron->ModifyStyle(TBBS_DISABLED);
        }
        // Group separators between hidden buttons that were not neighbours.
        if (!bFloating && !bMultiRow && !bPalette && nRows == 1 && pChevron->m_arrHidden.GetSize() >= 2)
        {
            // The list is in button order, so a gap between two neighbours' indices shows what lay
            // between them. For hidden buttons 3 and 5 with a separator at 4, the list becomes 3,
            // 4, 5. At most one separator goes into each gap, and walking backwards keeps the
            // lower positions valid during the inserts.
            for (INT_PTR k = pChevron->m_arrHidden.GetSize() - 1; k >= 1; k--)
            {
                const int a = GetButtonIndex(pChevron->m_arrHidden[k - 1]);
                const int b = GetButtonIndex(pChevron->m_arrHidden[k]);
                if (b - a <= 1)
                    continue;
                for (int j = a + 1; j < b; j++)
                {
                    if (m_buttons[j]->IsSeparator())
                    {
                        pChevron->m_arrHidden.InsertAt(k, m_buttons[j]);
                        break;
                    }
                }
            }
        }
    }
}

// Adds up the size the buttons need under the present wrap marks, without moving them. The walk
// mirrors RecalcButtonPositions, so a change to spacing or to the skip rules in one has to be made
// in the other. The sum starts from the default button size and never falls below it.
CSize CUxToolControlBar::CalcSize(bool bVertical)
{
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    const int nCount = GetButtonsCount();
    if (nCount == 0)
        return sizeDef;
    CUxPaintManagerPtr& paint = CUxPaintManagerPtr::Instance();
    const bool bPalette = m_bPaletteMode != 0;
    const bool bMultiRow = IsMultiRowLayout();
    const bool bFloating = IsFloating() != FALSE;
    const int nWrapKind = GetWrapKind();
    const int S = paint->GetWrappedRowGap(this);
    const bool bMeasureHorz = !bVertical || bPalette;
    CLayoutDC dc(this, GetLayoutFont(!bMeasureHorz));
    CSize result(sizeDef);
    int nBreaks = 0;
    const bool bVertMulti = bVertical && !bPalette && bMultiRow;
    int nExtent = bVertMulti ? sizeDef.cx : sizeDef.cy;
    // Both pens start at 1, and the loop relies on that value to recognise the start of a row or
    // column.
    int penX = 1, penY = 1;
    for (int i = 0; i < nCount; i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (p == m_pRightBtn && i == nCount - 1)
        {
            // A floating bar does not show its chevron, so it adds nothing to the size.
            if (bFloating)
                break;
            if (bMultiRow)
            {
                // In multi-row layout the chevron is added once along the bar, outside the rows.
                // Any break found by then also sets flag 1, which IsFullRowBar reports, so this
                // query changes the bar's state.
                CSize s = p->CalculateLayout(&dc, sizeDef, bMeasureHorz);
                if (bVertical)
                    result.cy += s.cy;
                else
                    result.cx += s.cx;
                if (nBreaks > 0 && !bPalette)
                    m_nLayoutFlags |= 1;
                break;
            }
        }
        if (IsSkipped(m_buttons, i))
            continue;
        CSize s = MeasureButton(&dc, i, sizeDef, bMeasureHorz);
        if (p == m_pRightBtn)
        {
            // The layout keeps the look's button offset and one pixel
            // before the chevron: a bar given its whole size shows all.
            CSize off(0, 0);
            paint->GetToolbarButtonOffset(off);
            if (bMeasureHorz)
                s.cx += off.cx + 1;
            else
                s.cy += off.cy + 1;
        }
        const bool bWrap = p->IsWrap(nWrapKind);
        if (!bVertical || bPalette)
        {
            // A separator that starts a row or carries the break takes no length. WrapToolBar can
            // leave the mark on a separator, and counting it would widen the bar for a line at its
            // edge.
            if (p->IsSeparator() && (penX == 1 || bWrap))
                s = CSize(0, 0);
            penX += s.cx;
            result.cx = std::max<int>(result.cx, penX);
            result.cy = std::max<int>(result.cy, penY + s.cy);
            nExtent = std::max<int>(nExtent, s.cy);
            if (bWrap)
            {
                // With a default height of 22 and S of 2, the second row starts at 1 + 22 + 2 = 25
                // and the height becomes 47 before the allowances below. The mark is handled after
                // the button is counted, since it still belongs to the old row.
                penY += nExtent + S;
                nExtent = sizeDef.cy;
                penX = 1;
                nBreaks++;
            }
        }
        else if (!bVertMulti)
        {
            result.cx = std::max<int>(result.cx, 1 + s.cx);
            penY += s.cy;
            result.cy = std::max<int>(result.cy, penY);
        }
        else
        {
            if (p->IsSeparator() && (penY == 1 || bWrap))
                s = CSize(0, 0);
            penY += s.cy;
            result.cy = std::max<int>(result.cy, penY);
            result.cx = std::max<int>(result.cx, penX + s.cx);
            nExtent = std::max<int>(nExtent, s.cx);
            if (bWrap)
            {
                penX += nExtent + S;
                nExtent = sizeDef.cx;
                penY = 1;
                nBreaks++;
            }
        }
    }
    if (bVertical)
    {
        result.cx += 1;
        result.cy += m_cyTopBorder + m_cyBottomBorder + S;
    }
    else
        result.cx += m_cxLeftBorder + m_cxRightBorder + S / 2;
    if (bFloating)
    {
        result.cx += 1;
        result.cy += 1;
    }
    if (bPalette && IsChildMode() && GetSafeHwnd() != NULL)
    {
        CRect rc(0, 0, 1, 1);
        // Converting a 1 by 1 client rectangle to a window rectangle yields the frame size: if it
        // comes back 7 wide, the frame takes 6.
        CalcWindowRect(&rc);
        result.cx += rc.Width() - 1 + m_cxLeftBorder + m_cxRightBorder;
        result.cy += rc.Height() - 1 + m_cyTopBorder + m_cyBottomBorder;
    }
    return result;
}

// Sets row breaks so that no row exceeds nWidth where buttons allow it, and returns the number of
// rows. An nHeight of 32767 permits breaks even on a docked bar without multi-row layout. The
// marks stay on the buttons for CalcSize and RecalcButtonPositions to use.
int CUxToolControlBar::WrapToolBar(int nWidth, int nHeight)
{
    const int nCount = GetButtonsCount();
    if (nCount == 0)
        return 1;
    const int nWrapKind = GetWrapKind();
    const bool bAllowed = IsFloating() || nHeight == 32767 || IsMultiRowLayout();
    const bool bHorzBar = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    const bool bMeasureHorz = bHorzBar || m_bPaletteMode;
    CLayoutDC dc(this, GetLayoutFont(!bMeasureHorz));
    if (bHorzBar && !bAllowed && m_pRightBtn != NULL && !m_bPaletteMode)
    {
        CSize s = m_pRightBtn->CalculateLayout(&dc, sizeDef, true);
        nWidth -= s.cx;
    }
    int nRows = 1;
    // In palette mode the existing breaks are kept and only counted; nWidth has no influence on
    // them.
    if (m_bPaletteMode)
    {
        for (int i = 0; i < nCount; i++)
        {
            if (m_buttons[i] == m_pRightBtn || IsSkipped(m_buttons, i))
                continue;
            if (m_buttons[i]->IsWrap(nWrapKind) && i < nCount - 1)
                nRows++;
        }
        return nRows;
    }
    // Old marks must go first, or breaks from a previously tried width would remain beside the new
    // ones.
    for (int i = 0; i < nCount; i++)
        m_buttons[i]->SetWrap(nWrapKind, false);
    int nRow = 0;
    int nPrev = -1;
    for (int i = 0; i < nCount; i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (p == m_pRightBtn)
            break;
        if (IsSkipped(m_buttons, i))
            continue;
        CSize s = MeasureButton(&dc, i, sizeDef, bMeasureHorz);
        int w = bMeasureHorz ? s.cx : s.cy;
        if (p->IsSeparator() && nRow == 0)
            w = 0;
        // The break goes on the button before the one that overflows. With a width of 60 and
        // buttons of 23, the third would reach 69, so the second is marked and the third starts
        // the next row. A separator never causes a break, and the first button stays in its row
        // even if it is wider than nWidth.
        if (bAllowed && !p->IsSeparator() && nPrev >= 0 && nRow + w > nWidth)
        {
            m_buttons[nPrev]->SetWrap(nWrapKind, true);
            nRows++;
            nRow = 0;
        }
        nRow += w;
        nPrev = i;
    }
    return nRows;
}

// The counterpart of WrapToolBar for columns: it fills each one up to nHeight and returns their
// number. The chevron's height comes off first, because CalcSize adds it below the columns.
int CUxToolControlBar::WrapToolBarVertically(int nHeight)
{
    const int nCount = GetButtonsCount();
    if (nCount == 0)
        return 1;
    const int nWrapKind = GetWrapKind();
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    CLayoutDC dc(this, GetLayoutFont(true));
    if (m_pRightBtn != NULL)
        nHeight -= m_pRightBtn->CalculateLayout(&dc, sizeDef, false).cy;
    for (int i = 0; i < nCount; i++)
        m_buttons[i]->SetWrap(nWrapKind, false);
    int nCols = 1, nCol = 0, nPrev = -1;
    for (int i = 0; i < nCount; i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (p == m_pRightBtn)
            break;
        if (IsSkipped(m_buttons, i))
            continue;
        CSize s = MeasureButton(&dc, i, sizeDef, false);
        int h = (p->IsSeparator() && nCol == 0) ? 0 : s.cy;
        if (!p->IsSeparator() && nPrev >= 0 && nCol + h > nHeight)
        {
            m_buttons[nPrev]->SetWrap(nWrapKind, true);
            nCols++;
            nCol = 0;
        }
        nCol += h;
        nPrev = i;
    }
    return nCols;
}

// Searches for the wrapping that suits nLength, a width or, with bVertical, a height, by setting
// marks and measuring the outcome with CalcSize. Its result is the marks left on the buttons; no
// button is moved here.
void CUxToolControlBar::SizeToolBar(int nLength, bool bVertical)
{
    if (m_bPaletteMode || GetButtonsCount() == 0)
        return;
    // Every length tried re-wraps the same sizes: measure each button once.
    struct CacheScope
    {
        CUxToolControlBar* p;
        bool bWas;
        // Remembering the former state lets scopes nest: only the outermost one empties the cache,
        // on entry and on exit, so no size outlives the search it was measured for.
        explicit CacheScope(CUxToolControlBar* pBar) : p(pBar), bWas(pBar->m_bMeasureCache)
        {
            if (!bWas)
            {
                p->m_sizeCacheHorz.RemoveAll();
                p->m_sizeCacheVert.RemoveAll();
            }
            p->m_bMeasureCache = true;
        }
        ~CacheScope()
        {
            p->m_bMeasureCache = bWas;
            if (!bWas)
            {
                p->m_sizeCacheHorz.RemoveAll();
                p->m_sizeCacheVert.RemoveAll();
            }
        }
    } scope(this);
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    if (!IsFloating())
    {
        if (!IsMultiRowLayout())
        {
            if (!bVertical)
                WrapToolBar(nLength, 32767);
            else
                WrapToolBar(32767, nLength);
            return;
        }
        if (!bVertical)
        {
            WrapToolBar(nLength, 32767);
            return;
        }
        // Tries ever shorter columns until the whole bar, chevron and borders included, fits
        // nLength. For a length of 200 and a default height of 22 the heights tried are 178, 167,
        // 156 and so on. If none fits, the last wrapping tried stays.
        for (int h = std::max<int>(nLength - sizeDef.cy, sizeDef.cy); h >= 1; h -= sizeDef.cy / 2)
        {
            WrapToolBarVertically(h);
            if (CalcSize(true).cy <= nLength)
                break;
            // With a step of 0 the loop would never end.
            if (sizeDef.cy / 2 <= 0)
                break;
        }
        return;
    }
    if (bVertical)
    {
        if (nLength >= 32767)
        {
            WrapToolBar(32767, 32767);
            return;
        }
        const int nStep = std::max<int>(1, sizeDef.cx / 2);
        CUxPaintManager::MonitorParams mp;
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CUxPaintManager::GetMonitorParams(mp, rcWnd);
        // Bounds the search below: once the width passes the monitor's work area by more than a
        // step, it stops and keeps the last wrapping.
        const int nLimit = (mp.rcWorkArea.right - mp.rcWorkArea.left) + nStep;
        // Each button's size is measured once: the widths tried re-wrap
        // the same sizes.
        for (int w = nStep;; w += nStep)
        {
            if (w > nLimit)
                return;
            WrapToolBar(w, 32767);
            CSize s = CalcSize(false);
            if (s.cy <= nLength)
            {
                WrapToolBar(s.cx, 32767);
                return;
            }
        }
    }
    // Sized by width, the bar keeps the row count that nLength gives and shrinks to the smallest
    // width with no more rows. Three buttons of 23 at a length of 60 make two rows, and the search
    // ends at 46. Throughout, hi is a width known to be enough.
    const int nRowsWanted = WrapToolBar(nLength, 32767);
    int lo = std::max<int>(1, sizeDef.cx / 2), hi = nLength;
    while (lo < hi)
    {
        int mid = (lo + hi) / 2;
        if (WrapToolBar(mid, 32767) > nRowsWanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The last width tried in the search need not be hi, so the marks have to be set once more
    // before measuring.
    WrapToolBar(hi, 32767);
    CSize s = CalcSize(false);
    WrapToolBar(s.cx, 32767);
}

// The common path of the layout queries: choose a length, wrap to it, measure, place the buttons,
// then add margins and frame. It also stores the size for the current docking state, so even a
// plain query changes the bar.
CSize CUxToolControlBar::CalcLayout(DWORD dwMode, int nLength)
{
    const bool bReentered = (m_nLayoutFlags & 2) != 0;
    // Only the outer call resets the wrapped flag; the nested call below must leave it as its
    // caller set it.
    if (!bReentered)
        m_nLayoutFlags &= ~1;
    CSize sizeResult(0, 0);
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    const bool bFixed = m_sizeFixed.cx != 0 && m_sizeFixed.cy != 0;
    if (GetButtonsCount() > 0)
    {
        // Passed on as a wrap width, 32767 gives a single row, while 0 makes each button after the
        // first overflow and so stacks them.
        int nLen = (dwMode & LM_HORZ) ? 32767 : 0;
        if (bFixed)
            nLen = m_sizeFixed.cx;
        bool bVertical = (dwMode & LM_LENGTHY) != 0;
        CRect rcMargins;
        GetLayoutMargins(&rcMargins, (dwMode & LM_HORZ) != 0);
        if (m_dwStyle & CBRS_SIZE_DYNAMIC)
        {
            if (dwMode & LM_MRUWIDTH)
                nLen = (int)m_nMRUWidth;
            else if (dwMode & LM_HORZDOCK)
                nLen = 32767;
            else if (dwMode & LM_VERTDOCK)
                nLen = 0;
            else if (nLength != -1)
                nLen = nLength + ((dwMode & LM_LENGTHY) ? rcMargins.top - rcMargins.bottom
                                                         : rcMargins.left - rcMargins.right);
            else if (IsFloating())
                nLen = (int)m_nMRUWidth;
        }
        if (IsMultiRowLayout() && (dwMode & LM_HORZ) == 0 && !m_bPaletteMode && GetSafeHwnd() != NULL)
        {
            CRect rc;
            GetClientRect(&rc);
            nLen = rc.Height();
            bVertical = true;
        }
        SizeToolBar(nLen, bVertical);
        sizeResult = CalcSize((dwMode & LM_HORZ) == 0);
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && IsMultiRowLayout() && !m_bPaletteMode && GetSafeHwnd() != NULL)
        {
            CRect rc;
            GetClientRect(&rc);
            const bool bHorz = (dwMode & LM_HORZ) != 0;
            int nReserve = 6;
            if (m_pRightBtn != NULL && m_pRightBtn->IsVisible())
            {
                CSize s;
                m_pRightBtn->GetSize(&s);
                nReserve += bHorz ? s.cx : s.cy;
            }
            const int nClient = bHorz ? rc.Width() : rc.Height();
            const int nComputed = bHorz ? sizeResult.cx : sizeResult.cy;
            // If the buttons plus a reserve do not fit the client area, the layout is repeated
            // with a shorter length. For a horizontal bar with a client width of 200, computed
            // width of 210 and a chevron of 12, the reserve is 18 and the new length 182.
            int nNew = nLen;
            if (nClient > 0 && nClient < nComputed + nReserve)
                nNew = std::max<int>(1, nClient - nReserve);
            if (nNew != nLen && !bReentered)
            {
                // Flag 2 stops the nested call from nesting again. The dock and MRU bits are
                // removed because they would take precedence over the length passed in. The nested
                // result already contains margins and frame, so it is returned directly instead of
                // having them added twice.
                m_nLayoutFlags |= 3;
                sizeResult = CalcLayout((dwMode & ~(LM_HORZDOCK | LM_VERTDOCK | LM_MRUWIDTH)) | (bHorz ? 0 : LM_LENGTHY), nNew);
                if (nLen != 32767)
                    RecalcButtonPositions();
                m_nLayoutFlags &= ~2;
                return sizeResult;
            }
        }
        if (nLen != 32767)
            RecalcButtonPositions();
        if (m_pRightBtn != NULL && GetRightButton()->m_arrHidden.GetSize() == 0)
            sizeResult = CalcSize((dwMode & LM_HORZ) == 0);
        // Only a committed horizontal layout updates the remembered width, which later serves
        // LM_MRUWIDTH queries and floating layouts without a given length.
        if ((dwMode & LM_COMMIT) && (IsFloating() || (m_dwStyle & CBRS_SIZE_DYNAMIC)) && (dwMode & LM_HORZ))
            m_nMRUWidth = (UINT)sizeResult.cx;
    }
    else
        sizeResult = CalcSize((dwMode & LM_HORZ) == 0);
    CRect rcMargins;
    GetLayoutMargins(&rcMargins, (dwMode & LM_HORZ) != 0);
    sizeResult.cx += rcMargins.left - rcMargins.right;
    sizeResult.cy += rcMargins.top - rcMargins.bottom;
    CSize sizeCore = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    sizeResult.cx = std::max<int>(sizeResult.cx, sizeCore.cx);
    sizeResult.cy = std::max<int>(sizeResult.cy, sizeCore.cy);
    // The bar's own frame (gripper, borders) comes on top of its buttons.
    if (GetSafeHwnd() != NULL && !IsFloating())
    {
        CRect rcWnd, rcClient;
        GetWindowRect(&rcWnd);
        GetClientRect(&rcClient);
        sizeResult.cx += rcWnd.Width() - rcClient.Width();
        sizeResult.cy += rcWnd.Height() - rcClient.Height();
    }
    // A floating bar's gripper adds only its thin side: one of 200 by 16 adds 16 to the height.
    if (IsFloating() && QueryGripper(NULL, NULL))
        sizeResult.cy += std::min<int>(m_rcGripper.Width(), m_rcGripper.Height());
    if (IsFloating())
    {
        sizeResult.cx = std::max<int>(sizeResult.cx, 2 * sizeDef.cx);
        m_sizeFloated = sizeResult;
    }
    else if (IsDockedVertically())
    {
        m_sizeDockedV = sizeResult;
        m_nNcExtraHeight = sizeResult.cx;
    }
    else
    {
        m_sizeDockedH = sizeResult;
        m_nNcExtraWidth = sizeResult.cy;
    }
    // These four pixels are added after the sizes above were stored, so the stored values do not
    // include them.
    if (m_pDockSite == NULL)
    {
        if (dwMode & LM_HORZ)
            sizeResult.cy += 4;
        else
            sizeResult.cx += 4;
    }
    // A fixed size replaces the computed one in the result only. Buttons are placed again here
    // because a length of 32767 skipped that step above.
    if (bFixed)
    {
        RecalcButtonPositions();
        return m_sizeFixed;
    }
    return sizeResult;
}

CSize CUxToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = bStretch ? LM_STRETCH : 0;
    if (bHorz)
        dwMode |= LM_HORZ;
    return CalcLayout(dwMode);
}

CSize CUxToolControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A docking query without a length, MRU or commit bit is answered as a fixed layout, with the
    // dock bit reduced to an orientation.
    if (nLength == -1 && (dwMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

CSize CUxToolControlBar::GetMinSize() { return GetMinSize(!IsDockedVertically()); }

// The least a bar needs is its chevron and its smallest usable button, with two pixels added to
// each: 12 and 23 give 39 along the bar. The extent across comes from the chevron alone and is 0
// without one.
CSize CUxToolControlBar::GetMinSize(bool bHorz)
{
    // Palette breaks do not adapt to a length, so the minimum is the full layout. This goes
    // through CalcLayout and therefore updates the stored sizes too.
    if (m_bPaletteMode)
        return CalcFixedLayout(FALSE, bHorz);
    CSize sizeDef;
    GetButtonDefaultSize(&sizeDef);
    CLayoutDC dc(this, GetLayoutFont(!bHorz));
    int nAlong = 0, nAcross = 0;
    if (m_pRightBtn != NULL)
    {
        CSize s = m_pRightBtn->CalculateLayout(&dc, sizeDef, bHorz);
        nAlong += (bHorz ? s.cx : s.cy) + 2;
        nAcross = bHorz ? s.cy : s.cx;
    }
    int nSmallest = INT_MAX;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CUxBarButton* p = m_buttons[i];
        if (p == m_pRightBtn || p->IsSeparator() || (p->GetStyle() & TBBS_HIDDEN))
            continue;
        CSize s = p->CalculateLayout(&dc, sizeDef, bHorz);
        nSmallest = std::min<int>(nSmallest, bHorz ? s.cx : s.cy);
    }
    // INT_MAX still standing means there was no usable button; adding to it would overflow.
    if (nSmallest != INT_MAX)
        nAlong += nSmallest + 2;
    return bHorz ? CSize(nAlong, nAcross) : CSize(nAcross, nAlong);
}
