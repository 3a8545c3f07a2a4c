// Layout, placement and painting of CUxPopupMenuWnd.
#include "uilib/theme/UxPopupMenuWnd.h"
#include "base/RegisteredMessages.h"
#include "uilib/docking/UxBufferedDC.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"

namespace {

// The painter is looked up on each call, so metrics and colours follow whichever one is installed
// at that moment. The layout methods use the result directly and need a painter to be installed;
// PaintPopup returns early without one.
CUxPaintManager* PM() { return CUxPaintManagerPtr::Instance().GetInstalled(); }

} // namespace

// Adds borders on both sides but the shadow once, since it lies along the right and bottom edges.
// With content 100 x 200, border 2, shadow 4 and no left area, the window is 108 x 208; a menu
// with hidden items grows by the height of the expand button.
CSize CUxPopupMenuWnd::CalcWindowSize()
{
    EnsureDisplayUpdated();
    const int s = GetShadowSize(), b = PM()->GetMenuBorderSize();
    int nContentH = m_nContentHeight;
    if (m_nMenuFlags & UXMF_HIDDEN_ITEMS)
        nContentH += PM()->GetMenuCheckExtent();
    int w = m_nContentWidth + s + 2 * b + m_nLeftAreaWidth, h = nContentH + s + 2 * b;
    // The floor keeps a visible body in an empty menu: with shadow 4 the minimum is 18, which
    // leaves 14 pixels once the shadow is taken off.
    if (w < 2 * s + 10)
        w = 2 * s + 10;
    if (h < 2 * s + 10)
        h = 2 * s + 10;
    return CSize(w, h);
}

// Works in client coordinates from m_rcItemArea and the scrollable flag. CalcWindowRect sets both,
// so this has to run after it. An empty rectangle means that the area is absent.
void CUxPopupMenuWnd::CalcScrollAreas()
{
    EnsureDisplayUpdated();
    const CRect& rc = m_rcItemArea;
    const int b = PM()->GetMenuBorderSize(), h = PM()->GetMenuCheckExtent();
    m_rcExpand.SetRectEmpty();
    m_rcScrollUp.SetRectEmpty();
    m_rcScrollDown.SetRectEmpty();
    if (m_nMenuFlags & UXMF_HIDDEN_ITEMS)
        m_rcExpand.SetRect(rc.left + b, rc.bottom - b - h, rc.right - b, rc.bottom - b);
    if (m_nMenuFlags & UXMF_SCROLLABLE)
    {
        m_rcScrollUp.SetRect(rc.left + b, rc.top + b, rc.right - b, rc.top + b + h);
        m_rcScrollDown.SetRect(rc.left + b, rc.bottom - b - h, rc.right - b, rc.bottom - b);
        // Both strips are first laid against the bottom border. The expand button keeps that place
        // and the scroll strip moves up by one strip height to sit above it.
        if (!m_rcExpand.IsRectEmpty())
            m_rcScrollDown.OffsetRect(0, -h);
    }
    // Trimmed last, once the positions are final, to keep the strips off the side borders and out
    // of the left area. Empty rectangles are skipped so that absent areas keep zero coordinates.
    for (CRect* p : {&m_rcExpand, &m_rcScrollUp, &m_rcScrollDown})
        if (!p->IsRectEmpty())
        {
            p->DeflateRect(1, 0);
            p->left += m_nLeftAreaWidth;
        }
}

// Sums the heights of the shown items before nIndex, leaving out border and scroll offset. An
// index past the end gives the height of all shown items, and a negative one gives 0.
int CUxPopupMenuWnd::ItemTop(int nIndex)
{
    int y = 0;
    for (int i = 0; i < nIndex && i < m_items.GetSize(); i++)
        if (m_items[i].IsShown())
            y += m_items[i].cy;
    return y;
}

// Accepts an item index or one of the scroll and expand hit codes, and answers in client
// coordinates. On failure the rectangle stays empty. An item's rectangle includes scrolling but is
// not clipped, so it can lie outside the item area. The arithmetic has to match GetVisibleRows, or
// clicks and edit fields drift away from the painted rows.
bool CUxPopupMenuWnd::GetItemRect(int nIndex, RECT* pRect)
{
    ::SetRectEmpty(pRect);
    EnsureDisplayUpdated();
    if (nIndex == UXHT_SCROLL_UP || nIndex == UXHT_SCROLL_DOWN)
    {
        if (!(m_nMenuFlags & UXMF_SCROLLABLE))
            return false;
        *pRect = nIndex == UXHT_SCROLL_UP ? m_rcScrollUp : m_rcScrollDown;
        return true;
    }
    if (nIndex == UXHT_EXPAND)
    {
        if (!(m_nMenuFlags & UXMF_HIDDEN_ITEMS))
            return false;
        *pRect = m_rcExpand;
        return true;
    }
    const PopupMenuItem* p = GetItem(nIndex);
    if (p == NULL || !p->IsShown())
        return false;
    const int b = PM()->GetMenuBorderSize();
    CRect rc;
    // Here cx serves as the right edge, not as a width: with border 2 and cx 80 the item runs from
    // 5 to 80. Items with an icon column span the content width instead.
    if (p->nState & UXMI_NO_ICON_COLUMN)
        rc.SetRect(b + 3, 0, p->cx, 0);
    else
        rc.SetRect(b + 1, 0, m_nContentWidth + b - 1, 0);
    // The scroll offset is zero or negative, so adding it moves items up: border 2, offset -40 and
    // 60 pixels of earlier items give a top of 22 within the item area.
    rc.top = b + m_nScrollOffset + ItemTop(nIndex);
    rc.bottom = rc.top + p->cy;
    rc.OffsetRect(m_rcItemArea.left + m_nLeftAreaWidth, m_rcItemArea.top);
    *pRect = rc;
    return true;
}

// The field is measured from the right edge of the item, so its left edge depends on nEditWidth
// alone. An item spanning 0 to 22 vertically with right edge 150, edit width 60 and no sub-menu
// yields left 89, top 2, right 149, bottom 19. Items that are hidden or have no in-place edit give
// false and an empty rectangle.
bool CUxPopupMenuWnd::GetItemEditRect(int nIndex, RECT* pRect)
{
    ::SetRectEmpty(pRect);
    const PopupMenuItem* p = GetItem(nIndex);
    CRect rc;
    if (p == NULL || !p->IsInPlaceEdit() || !GetItemRect(nIndex, &rc))
        return false;
    rc.top += 2;
    rc.bottom -= 3;
    rc.right -= 1;
    if (p->IsSubMenu())
        rc.right -= ::GetSystemMetrics(SM_CXHTHUMB);   // room for the drop button
    rc.left = rc.right - p->nEditWidth;
    *pRect = rc;
    return true;
}

// Gives the lower end of the scroll range, whose upper end is 0. With content 500, border 2,
// shadow 4 and an item area 300 high the result is -208; the expand button lowers it further,
// because it covers the end of the list.
int CUxPopupMenuWnd::GetMinScrollOffset()
{
    EnsureDisplayUpdated();
    const int b = PM()->GetMenuBorderSize(), s = GetShadowSize();
    int n = -(m_nContentHeight + 2 * b + s - m_rcItemArea.Height());
    if (m_nMenuFlags & UXMF_HIDDEN_ITEMS)
        n -= PM()->GetMenuCheckExtent();
    return n > 0 ? 0 : n;
}

// Tests the strips before the rows because they lie over them. The point is in client coordinates,
// and both optional outputs are cleared first, so they are valid on every return path.
int CUxPopupMenuWnd::HitTest(POINT pt, bool* pbInEdit, bool* pbOnEditButton)
{
    if (pbInEdit)
        *pbInEdit = false;
    if (pbOnEditButton)
        *pbOnEditButton = false;
    if (GetSafeHwnd() == NULL || !m_rcItemArea.PtInRect(pt))
        return UXHT_NONE;
    // A strip counts only while there is something left to scroll in its direction. At the end of
    // the range the click falls through to the row beneath, which matches PaintPopup, where the
    // strip is not drawn then.
    if (m_nMenuFlags & UXMF_SCROLLABLE)
    {
        if (m_nScrollOffset != 0 && m_rcScrollUp.PtInRect(pt))
            return UXHT_SCROLL_UP;
        if (m_nScrollOffset != GetMinScrollOffset() && m_rcScrollDown.PtInRect(pt))
            return UXHT_SCROLL_DOWN;
    }
    if ((m_nMenuFlags & UXMF_HIDDEN_ITEMS) && m_rcExpand.PtInRect(pt))
        return UXHT_EXPAND;
    CArray<UxMenuRow, const UxMenuRow&> rows;
    // Without a DC the rows are not filtered by a clip region, just by the item area.
    GetVisibleRows(NULL, rows);
    for (int i = 0; i < rows.GetSize(); i++)
        if (rows[i].rc.PtInRect(pt))
        {
            const int nItem = rows[i].nItem;
            CRect rcEdit;
            if ((pbInEdit || pbOnEditButton) && GetItemEditRect(nItem, &rcEdit))
            {
                if (pbInEdit)
                    *pbInEdit = rcEdit.PtInRect(pt) != FALSE;
                if (pbOnEditButton && m_items[nItem].IsSubMenu())
                {
                    // The drop button takes the strip right of the field that GetItemEditRect set
                    // aside, so both must use the same system metric.
                    const CRect rcButton(rcEdit.right, rcEdit.top, rcEdit.right + ::GetSystemMetrics(SM_CXHTHUMB),
                        rcEdit.bottom);
                    *pbOnEditButton = rcButton.PtInRect(pt) != FALSE;
                }
            }
            return nItem;
        }
    return UXHT_NONE;
}

// Lists the shown items that touch the item area, top to bottom, for both hit testing and
// painting. The bits in nFlags are 1 for rarely used, 2 when the row before is rarely used, 4 when
// the row after is, 8 for a separator and 16 for a sub-menu. Neighbours are those in the list, so
// rows scrolled out of view do not count.
void CUxPopupMenuWnd::GetVisibleRows(HDC hDC, CArray<UxMenuRow, const UxMenuRow&>& rows)
{
    rows.RemoveAll();
    EnsureDisplayUpdated();
    const int b = PM()->GetMenuBorderSize();
    const bool bNoTracking = IsNoTrackingMode();
    int y = m_rcItemArea.top + b + m_nScrollOffset;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (!item.IsShown())
            continue;
        UxMenuRow row;
        row.nItem = i;
        row.nCmdID = item.IsCommand() ? item.nCmdID : -1;
        if (item.nState & UXMI_NO_ICON_COLUMN)
            row.rc.SetRect(b + 3, y, item.cx, y + item.cy);
        else
            row.rc.SetRect(b + 1, y, m_nContentWidth + b - 1, y + item.cy);
        row.rc.OffsetRect(m_rcItemArea.left + m_nLeftAreaWidth, 0);
        // Advanced before the visibility tests, because a row that is left out still takes up its
        // height and pushes the later ones down.
        y += item.cy;
        if (row.rc.bottom <= m_rcItemArea.top || row.rc.top >= m_rcItemArea.bottom)
            continue;
        if (hDC && !::RectVisible(hDC, &row.rc))
            continue;
        if (item.IsSeparator())
            row.nFlags |= 8;
        else if (item.IsSubMenu())
        {
            row.nFlags |= 16;
            // A sub-menu counts as rarely used when all the items of its child are hidden, unless
            // it has its own text or is marked as shown at all times. Without tracking, no row
            // gets this mark.
            if (!bNoTracking && !(item.nKind & UXMK_OWN_TEXT) && !(item.nState & UXMI_ALWAYS_SHOWN) && item.pChild
                && item.pChild->AreAllItemsHidden())
                row.nFlags |= 1;
        }
        else if (!bNoTracking && !item.IsToggle())
        {
            CUxCommandItem* pCommand = GetItemCommand(item);
            if (pCommand && pCommand->IsRarelyUsed())
                row.nFlags |= 1;
        }
        rows.Add(row);
    }
    const int n = (int)rows.GetSize();
    // A separator takes the mark when both neighbours carry it, so a run of rarely used rows is
    // not broken by its own separator. This needs a pass of its own before the next loop, which
    // reads the result. A rare item, a separator and another rare item end up with flags 5, 15 and
    // 3.
    for (int i = 0; i < n; i++)
    {
        if (!bNoTracking && (rows[i].nFlags & 8) && i > 0 && i + 1 < n && (rows[i - 1].nFlags & 1)
            && (rows[i + 1].nFlags & 1))
            rows[i].nFlags |= 1;
    }
    for (int i = 0; i < n; i++)
    {
        if (i > 0 && (rows[i - 1].nFlags & 1))
            rows[i].nFlags |= 2;
        if (i + 1 < n && (rows[i + 1].nFlags & 1))
            rows[i].nFlags |= 4;
    }
}

// Finds the window rectangle on the screen and, on the way, sets m_rcItemArea, the scrollable
// flag, m_nCombineSide and m_rgnWindow. In m_nPlacement bit 1 means that m_rcExclude must be kept
// clear, and bit 2 that the menu is joined to that rectangle in a single window. Both bits and the
// alignment may be changed here, so later code must read them afresh.
CRect CUxPopupMenuWnd::CalcWindowRect()
{
    m_nCombineSide = 0;
    // Released first, since a CRgn that still holds a handle must not be created again. A menu
    // that is not combined leaves with no region.
    m_rgnWindow.DeleteObject();
    CUxPaintManager::MonitorParams mp;
    // The monitor is chosen by the excluded rectangle if there is one, then by the parent menu's
    // window, and finally by the track point. The work area of that monitor bounds all the tests
    // below.
    if (m_nPlacement & 1)
        CUxPaintManager::GetMonitorParams(mp, m_rcExclude);
    else if (m_pParent && m_pParent->GetSafeHwnd())
        CUxPaintManager::GetMonitorParams(mp, m_pParent->GetSafeHwnd());
    else
        CUxPaintManager::GetMonitorParams(mp, m_ptTrack);
    const CRect rcArea(mp.rcWorkArea);
    const CSize size = CalcWindowSize();
    const int s = GetShadowSize(), b = PM()->GetMenuBorderSize();
    const bool bExclude = (m_nPlacement & 1) != 0;
    if ((m_dwTrackFlags & UXTPM_ALIGN_MASK) == 0 && !(m_nPlacement & 2) && m_pParent && m_pParent->GetSafeHwnd())
    {
        const DWORD dwParentAlign = m_pParent->m_dwTrackFlags & UXTPM_ALIGN_MASK;
        if (dwParentAlign != 0)
            m_dwTrackFlags |= m_pParent->m_dwTrackFlags & ~(DWORD)UXTPM_ALIGN_MASK;
        else if (m_pParent->m_pParent && m_pParent->m_pParent->GetSafeHwnd())
        {
            CRect rcParent, rcGrand;
            m_pParent->GetWindowRect(&rcParent);
            m_pParent->m_pParent->GetWindowRect(&rcGrand);
            // With no alignment to go by, the cascade keeps its direction: a parent centred at x
            // 300 under a grandparent centred at 500 opened to the left, so this menu goes left as
            // well.
            m_dwTrackFlags |= rcParent.CenterPoint().x < rcGrand.CenterPoint().x ? UXTPM_ALIGN_LEFT
                                                                                  : UXTPM_ALIGN_RIGHT;
        }
    }
    CRect rc;
    // Three passes are enough: the switch from below to above can happen on the first pass alone,
    // and combining can be dropped once. Each of them restarts the placement, which leaves one
    // pass to finish.
    for (int nPass = 0; nPass < 3; nPass++)
    {
        const bool bCombined = (m_nPlacement & 2) != 0;
        const DWORD dwAlign = m_dwTrackFlags & UXTPM_ALIGN_MASK;
        const int g = bCombined ? 0 : s + b;
        // the rectangle at the track point, which follows the alignment
        CPoint pt = m_ptTrack;
        // Alignment moves the menu only when there is a rectangle to exclude. Otherwise its top
        // left corner starts at the track point. Values 2 and 5 centre the menu on that point,
        // horizontally or vertically.
        if (bExclude)
        {
            if (dwAlign == UXTPM_ALIGN_RIGHT)
                pt = CPoint(m_rcExclude.right, m_rcExclude.top);
            else if (dwAlign == UXTPM_ALIGN_LEFT)
                pt = CPoint(m_rcExclude.left - size.cx, m_rcExclude.top);
            else if (dwAlign == UXTPM_ALIGN_BELOW)
                pt = CPoint(m_rcExclude.left, m_rcExclude.bottom);
            else if (dwAlign == UXTPM_ALIGN_ABOVE)
                pt = CPoint(m_rcExclude.left, m_rcExclude.top - size.cy);
            else if (dwAlign == 2)
                pt.x -= size.cx / 2;
            else if (dwAlign == 5)
                pt.y -= size.cy / 2;
        }
        rc.SetRect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
        // Above and left need the shadow width as well, because the shadow lies between the
        // visible edge of the menu and the excluded rectangle there.
        if (bCombined)
        {
            // the menu overlaps what it opened from by its joint
            if (dwAlign == UXTPM_ALIGN_BELOW)
                rc.OffsetRect(0, -1);
            else if (dwAlign == UXTPM_ALIGN_RIGHT)
                rc.OffsetRect(-1, 0);
            else if (dwAlign == UXTPM_ALIGN_ABOVE)
                rc.OffsetRect(0, s + 1);
            else if (dwAlign == UXTPM_ALIGN_LEFT)
                rc.OffsetRect(s + 1, 0);
        }
        if (rc.bottom > rcArea.bottom)
        {
            if (bExclude)
            {
                // Lines the last row up with the bottom of the excluded rectangle. With that
                // rectangle from 500 to 520, a menu 200 high starting at 500, shadow 4 and border
                // 2, it moves up 174 and ends at 526; less shadow and border that is 520.
                rc.OffsetRect(0, -(rc.Height() - (m_rcExclude.Height() + g + (bCombined ? s : 0))));
                if (rc.bottom > rcArea.bottom)
                    rc.OffsetRect(0, rcArea.bottom - rc.bottom);
            }
            else
                rc.OffsetRect(0, -rc.Height());
        }
        // Tested after the bottom edge so that the top wins: a menu taller than the work area
        // keeps its first items in view and is cut at the bottom further down.
        if (rc.top < rcArea.top)
            rc.OffsetRect(0, rcArea.top - rc.top);
        const bool bRoot = (m_nMenuFlags & UXMF_ROOT) != 0;
        // A sub-menu flips to the other side of the excluded rectangle, while a root menu just
        // slides back in. With the rectangle from 800 to 900, a work area ending at 1000 and a
        // width of 150, the sub-menu moves from 900 to 650 and ends at 800.
        if (rc.right > rcArea.right)
        {
            if (!bRoot && bExclude)
            {
                rc.OffsetRect(-(rc.Width() + m_rcExclude.Width()), 0);
                if (rc.right > rcArea.right)
                    rc.OffsetRect(rcArea.right - rc.right, 0);
            }
            else if (bExclude)
                rc.OffsetRect(rcArea.right - rc.right, 0);
            else
                rc.OffsetRect(-rc.Width(), 0);
        }
        // The mirror case, which also catches a menu that the flip above pushed off the left side.
        if (rc.left < rcArea.left)
        {
            if (!bRoot && bExclude)
            {
                rc.OffsetRect(rc.Width() + m_rcExclude.Width(), 0);
                if (rc.left < rcArea.left)
                    rc.OffsetRect(rcArea.left - rc.left, 0);
            }
            else
                rc.OffsetRect(rcArea.left - rc.left, 0);
        }
        // the requested side once more, when the menu covers what it opened
        // from; combined, the menu overlaps it by its one-pixel joint
        const int j = bCombined ? 1 : 0, sj = bCombined ? s + 1 : 0;
        CRect rcOverlap;
        if (bExclude && (bCombined || rcOverlap.IntersectRect(&rc, &m_rcExclude)))
        {
            // Right, left and above are restored when the free space on that side exceeds the menu
            // size. If it does not, the position found so far stands, even if it overlaps.
            if (dwAlign == UXTPM_ALIGN_RIGHT && rcArea.right - m_rcExclude.right > rc.Width())
                rc.OffsetRect(m_rcExclude.right - j - rc.left, 0);
            else if (dwAlign == UXTPM_ALIGN_LEFT && m_rcExclude.left - rcArea.left > rc.Width())
                rc.OffsetRect(m_rcExclude.left + sj - rc.right, 0);
            else if (dwAlign == UXTPM_ALIGN_ABOVE && m_rcExclude.top - rcArea.top > rc.Height())
                rc.OffsetRect(0, m_rcExclude.top + sj - rc.bottom);
            else if (dwAlign == UXTPM_ALIGN_BELOW)
            {
                // Room of 100 below and a menu 150 high turn the alignment to above. The pass
                // check stops a second switch, and in a later pass the menu is put below
                // regardless, for the clamps to pull back in.
                if (rcArea.bottom - m_rcExclude.bottom <= rc.Height() && nPass == 0)
                {
                    // not enough room below: above, and the placement again
                    m_dwTrackFlags = (m_dwTrackFlags & ~(DWORD)UXTPM_ALIGN_MASK) | UXTPM_ALIGN_ABOVE;
                    continue;
                }
                rc.OffsetRect(0, m_rcExclude.bottom - j - rc.top);
            }
        }
        // final clamps; a root menu moved so is no longer attached
        const CRect rcBefore(rc);
        // Left comes after right and top after bottom, so an oversized menu keeps its top left
        // corner inside the work area.
        if (rc.right > rcArea.right)
            rc.OffsetRect(rcArea.right - rc.right, 0);
        if (rc.left < rcArea.left)
            rc.OffsetRect(rcArea.left - rc.left, 0);
        if (rc.bottom > rcArea.bottom)
            rc.OffsetRect(0, rcArea.bottom - rc.bottom);
        if (rc.top < rcArea.top)
            rc.OffsetRect(0, rcArea.top - rc.top);
        // Clearing both bits makes the rest of the method treat the menu as a plain, separate
        // window.
        if (rc != rcBefore && bRoot)
            m_nPlacement &= ~3;
        // These tests look for the one-pixel joint: a menu top at 299 against an excluded bottom
        // of 300 gives side 1, the menu's top. Sides 2, 3 and 4 are its bottom, right and left.
        // For bottom and right the shadow is subtracted first, as it lies outside the visible
        // edge.
        if (m_nPlacement & 2)
        {
            // which side of the menu meets what it opened from (later tests win)
            if (rc.bottom - s - 1 == m_rcExclude.top)
                m_nCombineSide = 2;
            if (rc.top + 1 == m_rcExclude.bottom)
                m_nCombineSide = 1;
            if (rc.left + 1 == m_rcExclude.right)
                m_nCombineSide = 4;
            if (rc.right - s - 1 == m_rcExclude.left)
                m_nCombineSide = 3;
            if (m_nCombineSide == 0)
            {
                // No edge meets any more, because the menu was shifted. The next pass works
                // without the joint offsets.
                m_nPlacement &= ~2;   // placed again without combining
                continue;
            }
        }
        break;
    }
    // Decided only after the clamps: the top is inside the work area by now, so a bottom still
    // beyond it means that the menu is too tall. The window is then cut there and the rest reached
    // by scrolling.
    m_nMenuFlags &= ~UXMF_SCROLLABLE;
    if (rc.bottom > rcArea.bottom)
    {
        rc.bottom = rcArea.bottom;
        m_nMenuFlags |= UXMF_SCROLLABLE;
    }
    if (!(m_nPlacement & 2))
    {
        // In client coordinates, without the shadow strip at the right and bottom.
        m_rcItemArea.SetRect(0, 0, rc.Width() - s, rc.Height() - s);
        return rc;
    }
    // combined: the window holds the menu and what it opened from
    CRect rcExcludeShadowed(m_rcExclude);
    rcExcludeShadowed.right += s;
    rcExcludeShadowed.bottom += s;
    CRect rcWindow;
    rcWindow.UnionRect(&rc, &rcExcludeShadowed);
    CRect rcMenuInWindow(rc), rcExcludeInWindow(rcExcludeShadowed);
    // The region and the item area are relative to the window, so both rectangles are moved from
    // screen coordinates to the corner of their union.
    rcMenuInWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcExcludeInWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    CRgn rgnMenu, rgnExclude;
    rgnMenu.CreateRectRgnIndirect(&rcMenuInWindow);
    rgnExclude.CreateRectRgnIndirect(&rcExcludeInWindow);
    // CombineRgn needs an existing region as its destination, hence the empty one. The result
    // leaves out the parts of the bounding rectangle that belong to neither the menu nor the
    // excluded rectangle.
    m_rgnWindow.CreateRectRgn(0, 0, 0, 0);
    m_rgnWindow.CombineRgn(&rgnMenu, &rgnExclude, RGN_OR);
    m_rcItemArea.SetRect(rcMenuInWindow.left, rcMenuInWindow.top, rcMenuInWindow.right - s, rcMenuInWindow.bottom - s);
    return rcWindow;
}

// Lets the target of an owner-draw message have the standard look painted, with parts left out.
// The shift undoes the packing in PaintPopup: a sub-menu row with row flags 5 arrives as 23, and
// 23 >> 2 is 5 again.
void PopupDrawItemData::PaintDefault(bool bNoIcon, bool bNoText, bool bNoCheck, bool bForceEnabled,
    bool bNoHighlight)
{
    if (pMenu && pDC && pRect && pItem)
        pMenu->PaintItemDefault(*pDC, *pRect, pItem->nIndex, (BYTE)(nFlags >> 2), bNoIcon, bNoText, bNoCheck,
            bForceEnabled, bNoHighlight);
}

// Paints into the rectangle it is given, not the item's own, so that SubMenuPaintCallback can draw
// a parent's item inside the sub-menu. An index without an item paints nothing.
void CUxPopupMenuWnd::PaintItemDefault(CDC& dc, const RECT& rc, int nItem, BYTE nRowFlags, bool bNoIcon,
    bool bNoText, bool bNoCheck, bool bForceEnabled, bool bNoHighlight)
{
    PopupMenuItem* p = GetItem(nItem);
    if (p == NULL)
        return;
    CUxPaintManager* pm = PM();
    const bool bChildVisible = p->pChild && p->pChild->GetSafeHwnd() && p->pChild->IsWindowVisible();
    CUxCommandIcon* pIcon = bNoIcon ? NULL : GetItemIconSource(*p);
    if (p->nState & UXMI_NO_ICON_COLUMN)
    {
        // An item drawn as a button loses its hot look while its sub-menu is open. A regular item
        // stays selected, and the painter is told separately that the sub-menu is visible.
        const bool bHot = (p->nState & UXMI_HIGHLIGHTED) && !bNoHighlight && !bChildVisible;
        PaintPushButtonData data(this, true, rc, bNoText || p->IsSeparator() ? "" : (LPCSTR)p->strText, true, bHot,
            bHot, false, bForceEnabled || p->IsSelectable(), false, false, false, p->IsSubMenu());
        data.pIcon = pIcon;
        pm->PaintPushButton(dc, data);
        return;
    }
    PaintMenuItemData data(this, rc, p->nIconColumn, bNoText ? "" : (LPCSTR)p->strText,
        bNoText ? "" : (LPCSTR)p->strAccelText, p->IsCommand() ? (UINT)p->nCmdID : 0, p->IsSubMenu(),
        (nRowFlags & 1) != 0, (nRowFlags & 2) != 0, (nRowFlags & 4) != 0);
    data.pIcon = pIcon;
    data.bSelected = (p->nState & UXMI_HIGHLIGHTED) && !bNoHighlight ? 1 : 0;
    if (!bNoCheck && p->IsCommand())
    {
        data.bChecked = (p->nState & UXMI_CHECKED) ? 1 : 0;
        data.bRadio = (p->nKind & UXMK_RADIO) ? 1 : 0;
    }
    data.bIndeterminate = (p->nKind & UXMK_INDETERMINATE) ? 1 : 0;
    // An item that opens a sub-menu is drawn enabled whatever its own state.
    data.bEnabled = (bForceEnabled || p->IsSubMenu() || p->IsEnabled()) ? 1 : 0;
    data.bToggle = p->IsToggle() ? 1 : 0;
    data.bSubMenuVisible = bChildVisible ? 1 : 0;
    CRect rcEdit;
    if (p->IsInPlaceEdit() && GetItemEditRect(nItem, &rcEdit))
    {
        // the edit rectangle follows the item: painted elsewhere (a parent
        // item painted into its sub-menu), it moves with it
        CRect rcItem;
        GetItemRect(nItem, &rcItem);
        rcEdit.OffsetRect(rc.left - rcItem.left, rc.top - rcItem.top);
        data.rcEdit = rcEdit;
        // Either the item's display text or the current contents of its edit buffer, as the edit
        // flag says. Just the pointer is stored, so the text must stay unchanged until the painter
        // calls below return.
        data.pszEditText = (p->nEditFlags & UXME_SHOW_DISPLAY_TEXT) ? (LPCSTR)p->strDisplayText
                                                                    : (LPCSTR)*p->pEditBuffer;
    }
    pm->PaintMenuItem(dc, data);
    pm->PaintMenuEditField(dc, data);
}

// Paints from back to front: background and border, rows, strips, left area, joint and, at the
// end, the shadow. When not painting on screen it draws straight to the target, without buffer,
// stored bitmap or shadow.
void CUxPopupMenuWnd::PaintPopup(CDC& dcTarget, bool bOnScreen)
{
    CUxPaintManager* pm = PM();
    if (pm == NULL)
        return;
    EnsureDisplayUpdated();
    CRect rcClient;
    GetClientRect(&rcClient);
    if (bOnScreen && GetSafeHwnd())
        CUxPaintManager::ExcludeChildAreas(dcTarget.GetSafeHdc(), m_hWnd);   // the items' edits paint themselves
    CUxBufferedDC buffer;
    CDC* pDC = &dcTarget;
    // If the buffer cannot be attached, painting goes on directly to the target DC, and the flush
    // at the end is skipped.
    if (bOnScreen && buffer.Attach(&dcTarget, &rcClient, UXBDC_BUFFER))
        pDC = &buffer;
    CDC& dc = *pDC;
    // This bitmap goes down first, so its pixels remain wherever neither the menu nor its shadow
    // covers them.
    if (bOnScreen && m_bmpScreen.GetSafeHandle())
    {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&m_bmpScreen);
        dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
    const int b = pm->GetMenuBorderSize();
    CFont* pOldFont = dc.SelectObject(&pm->GetFont(CUxPaintManager::FONT_NORMAL));
    dc.FillSolidRect(&m_rcItemArea, pm->GetMenuBackgroundColor());
    pm->PaintMenuBorder(dc, m_rcItemArea, this, 0);

    // The exclusions below hold for the rows alone. Restoring this state afterwards reopens the
    // strips, which could not be painted otherwise.
    const int nSaved = dc.SaveDC();
    const int nMin = GetMinScrollOffset();
    if (m_nMenuFlags & UXMF_HIDDEN_ITEMS)
    {
        CRect rc(m_rcExpand);
        rc.InflateRect(0, 1);
        rc.left = rcClient.left;
        rc.right = rcClient.right;
        dc.ExcludeClipRect(&rc);
    }
    if ((m_nMenuFlags & UXMF_SCROLLABLE) && m_nScrollOffset != 0)
        dc.ExcludeClipRect(&m_rcScrollUp);
    if ((m_nMenuFlags & UXMF_SCROLLABLE) && m_nScrollOffset != nMin)
        dc.ExcludeClipRect(&m_rcScrollDown);
    // Keeps half-scrolled rows from painting over the top and bottom borders.
    dc.ExcludeClipRect(m_rcItemArea.left, m_rcItemArea.top, m_rcItemArea.right, m_rcItemArea.top + b);
    dc.ExcludeClipRect(m_rcItemArea.left, m_rcItemArea.bottom - b, m_rcItemArea.right, m_rcItemArea.bottom);

    CArray<UxMenuRow, const UxMenuRow&> rows;
    // Must follow the exclusions: handing over the DC drops rows that are wholly clipped away.
    GetVisibleRows(dc.GetSafeHdc(), rows);
    CUxPopupMenuWnd* pRoot = GetRootMenu();
    // The flag is read from the root menu, so one setting there governs the entire tree of
    // sub-menus.
    const bool bOwnerDraw = pRoot && (pRoot->m_dwTrackFlags & UXTPM_OWNER_DRAW) && !IsNoTrackingMode();
    for (int i = 0; i < rows.GetSize(); i++)
    {
        const UxMenuRow& row = rows[i];
        PopupMenuItem& item = m_items[row.nItem];
        if (row.nFlags & 8)
        {
            const PopupMenuItem* pBefore = i > 0 ? &m_items[rows[i - 1].nItem] : NULL;
            if (pBefore && (pBefore->nState & UXMI_NO_ICON_COLUMN))
            {
                // After an item without an icon column the separator is a two-pixel band through
                // the middle of its row: a row from 20 to 28 gives a band from 23 to 25.
                CRect rcBand(row.rc);
                rcBand.top = row.rc.CenterPoint().y - 1;
                rcBand.bottom = rcBand.top + 2;
                pm->PaintSeparator(dc, rcBand, true, false, this, 0);
            }
            else
                pm->PaintMenuSeparator(dc, row.rc, item.nIconColumn, (row.nFlags & 1) != 0, this, 0);
            continue;
        }
        if (bOwnerDraw && m_hTarget)
        {
            // Bit 1 is set for each item and bit 2 for a sub-menu; the three rarely-used bits
            // follow from the third bit up. A non-zero answer means that the target painted the
            // row itself, and zero leads to the default painting.
            PopupDrawItemData data = {&dc, &row.rc, &item, this,
                (BYTE)(1 | (item.IsSubMenu() ? 2 : 0) | ((row.nFlags & 7) << 2))};
            if (::SendMessage(m_hTarget, g_nMsgUxPopupMenuPopupDrawItem, 0, (LPARAM)&data) != 0)
                continue;
        }
        PaintItemDefault(dc, row.rc, row.nItem, row.nFlags);
    }
    dc.RestoreDC(nSaved);

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    if (GetSafeHwnd())
        ScreenToClient(&ptCursor);
    if (m_nMenuFlags & UXMF_HIDDEN_ITEMS)
    {
        const int nLast = (int)m_items.GetSize() - 1;
        // The expand button continues the icon column of the last item, or uses column 0 when
        // there is no item or the last one has no such column.
        const int nColumn = nLast >= 0 && !(m_items[nLast].nState & UXMI_NO_ICON_COLUMN) ? m_items[nLast].nIconColumn
                                                                                         : 0;
        pm->PaintMenuExpandButton(dc, m_rcExpand, m_nCurrent == UXHT_EXPAND || m_rcExpand.PtInRect(ptCursor),
            nColumn);
    }
    if (m_nMenuFlags & UXMF_SCROLLABLE)
    {
        for (int nArea : {UXHT_SCROLL_UP, UXHT_SCROLL_DOWN})
        {
            const CRect& rc = nArea == UXHT_SCROLL_UP ? m_rcScrollUp : m_rcScrollDown;
            const bool bShown = nArea == UXHT_SCROLL_UP ? m_nScrollOffset != 0 : m_nScrollOffset != nMin;
            if (!bShown)
                continue;
            // A positive step belongs to the up strip, since the offset rises towards 0 when
            // scrolling up.
            const bool bPressed = (nArea == UXHT_SCROLL_UP ? m_nScrollStep > 0 : m_nScrollStep < 0)
                || rc.PtInRect(ptCursor);
            PaintPushButtonData data(this, true, rc, nArea == UXHT_SCROLL_UP ? "t" : "u", true, bPressed, bPressed,
                false, true, false, false, false, false, DT_CENTER | DT_VCENTER,
                (HFONT)pm->GetFont(CUxPaintManager::FONT_GLYPH).GetSafeHandle());
            pm->PaintPushButton(dc, data);
        }
    }
    if (m_nLeftAreaWidth != 0 && m_hTarget)
    {
        // The rows were shifted right by this width, so the target can fill the strip without
        // covering them.
        CRect rcLeft(m_rcItemArea.left + b, m_rcItemArea.top + b, m_rcItemArea.left + b + m_nLeftAreaWidth,
            m_rcItemArea.bottom - b);
        PopupDrawLeftAreaData data = {&dc, &rcLeft, this};
        ::SendMessage(m_hTarget, g_nMsgUxPopupMenuPopupDrawLeftArea, 0, (LPARAM)&data);
    }
    CRect rcExcludeClient(0, 0, 0, 0);
    // The border painter takes the excluded rectangle in client coordinates, while the callback
    // gets it in screen coordinates and has to convert it itself.
    if ((m_nPlacement & 2) && m_nCombineSide != 0 && GetSafeHwnd())
    {
        rcExcludeClient = m_rcExclude;
        ScreenToClient(&rcExcludeClient);
        pm->PaintMenuAttachedBorder(dc, rcExcludeClient, m_rcItemArea, m_nCombineSide, this, 0);
        if (m_pfnCombinedPaint)
            m_pfnCombinedPaint(m_lCookie, dc, this, m_rcExclude, m_nCombineSide);
    }
    dc.SelectObject(pOldFont);
    // The shadow is held back until the animation is over, and comes after all other painting.
    if (bOnScreen && IsShadowEnabled() && IsAnimationFinished())
    {
        if (!rcExcludeClient.IsRectEmpty() && (m_nMenuFlags & UXMF_ROOT))
        {
            // what the menu opened from casts its shadow too, never onto the menu
            const int nSaved2 = dc.SaveDC();
            dc.ExcludeClipRect(&m_rcItemArea);
            PaintShadowInto(dc, rcExcludeClient);
            dc.RestoreDC(nSaved2);
            // Each shadow is clipped against the other rectangle, so neither darkens the other
            // part. RestoreDC(-1) undoes this latest save.
            dc.SaveDC();
            dc.ExcludeClipRect(&rcExcludeClient);
            PaintShadowInto(dc, m_rcItemArea);
            dc.RestoreDC(-1);
        }
        else
            PaintShadowInto(dc, m_rcItemArea);
    }
    if (pDC == &buffer)
        buffer.Flush(true);
}

// Draws the parent item that opened a combined sub-menu into the sub-menu's own window, which
// covers that item. The cookie is the index of the item in the parent menu, and the row flags are
// 0, so rarely-used shading is left out.
void CUxPopupMenuWnd::SubMenuPaintCallback(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude,
    int)
{
    CUxPopupMenuWnd* pMenu = DYNAMIC_DOWNCAST(CUxPopupMenuWnd, pPopup);
    CUxPopupMenuWnd* pParent = pMenu ? pMenu->m_pParent : NULL;
    // a cookie that names no item of the parent paints nothing
    if (pParent == NULL || lCookie < 0 || lCookie >= pParent->GetItemCount() || ::IsRectEmpty(&rcExclude))
        return;
    CRect rc(rcExclude);
    pMenu->ScreenToClient(&rc);
    pParent->PaintItemDefault(dc, rc, (int)lCookie, 0);
}
