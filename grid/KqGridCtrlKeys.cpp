// The grid control's keyboard: the focus cell moved by the arrows and the
// paging keys (which wrap at the ends), Tab between the column sets "股票"
// and "财务", Esc clearing the sort or going back, Delete emptying an
// editable cell, the clipboard shortcuts, F1, F2 and F10 to the active
// page view, and typed characters that start in-place editing.
#include "grid/KqGridCtrl.h"
#include "grid/StockViewHost.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <algorithm>

namespace {

// OnTabKey compares the current set name with this one, ignoring case, and hands either constant
// to SetColumnSet, so both must stay spelled as the column sets are named.
const char kStockSet[] = "股票";
const char kFinanceSet[] = "财务";

// A key that is down has the high bit of its state set, which makes the SHORT negative. The state
// belongs to the message being handled, not to the moment of the call.
bool IsKeyDown(int nKey)
{
    return ::GetKeyState(nKey) < 0;
}

} // namespace

void CKqGridCtrl::OnTabKey()
{
    if (!HasColumnSets())
        return;
    StockEntry* pStock = GetCurStock();
    // A current stock of another market class keeps its columns. With no current stock the test is
    // passed and the set still changes.
    if (pStock != NULL && MarketClassOf(pStock->m_key.wMarketType) != MARKET_CLASS_SHSZ)
        return;
    const CString strSet = GetColumnSetName();
    // A set with any other name goes to the stock set first, and from there to the finance set.
    SetColumnSet(strSet.CompareNoCase(kStockSet) == 0 ? kFinanceSet : kStockSet);
}

// Returns TRUE when a sort was cleared. FALSE makes OnKeyDown leave at once, so no focus or redraw
// work follows the back command, which SendMessage has already carried out by then.
BOOL CKqGridCtrl::OnEscapeKey()
{
    if (m_nSortColumn >= 0)
    {
        ClearSort();
        if (m_hWnd != NULL)
            Invalidate(FALSE);
        return TRUE;
    }
    CKqChildFrame* pFrame = GetChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_COMMAND, GRID_CMD_BACK, 0);
    return FALSE;
}

void CKqGridCtrl::OnDeleteKey()
{
    const GridCellPos cell = m_focusCell;
    if (!IsCellValid(cell) || !IsCellEditable(cell.row, cell.col))
        return;
    SetItemText(cell.row, cell.col, "", 0x4);
    RedrawCell(cell.row, cell.col);
    m_dwStyle |= GVS_MODIFIED;
}

// Each missing link (stock, frame, window, view) passes NULL on to the next, and dynamic_cast
// turns NULL or a view that is no StockViewHost into NULL, so one test covers them all. A key
// other than F10 and F1 counts as F2.
void CKqGridCtrl::OnStockViewKey(UINT nChar)
{
    StockEntry* pStock = GetCurStock();
    CKqChildFrame* pFrame = pStock != NULL ? GetActiveChildFrame(NULL) : NULL;
    CView* pView = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetActiveCutPage() : NULL;
    StockViewHost* pHost = dynamic_cast<StockViewHost*>(pView);
    if (pHost == NULL)
        return;
    if (nChar == VK_F10)
    {
        pHost->ShowStockInformation();
        return;
    }
    // The view's record with the grid's stock in it.
    StockInfoRecord record;
    record.CopyFrom(pHost->GetHostStockRecord());
    // The key is set after CopyFrom, which could otherwise put the host's own stock back. The
    // record is local and is gone once this method returns.
    record.key = pStock->m_key;
    if (nChar == VK_F1)
        pHost->ShowTickDetail(&record);
    else
        pHost->ShowPriceDistribution(&record);
}

void CKqGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!IsCellValid(m_focusCell))
    {
        // Without a valid focus the start is one row above the first scrolling row in view, so
        // Down lands on it: top row 1 gives focus row 0, then row 1.
        m_focusCell.row = GetTopLeftNonFixedCell().row - 1;
        m_focusCell.col = m_nFixedCols;
    }
    if (IsKeyDown(VK_CONTROL))
    {
        switch (nChar)
        {
        case 'A': OnEditSelectAll(); break;
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        default: break;
        }
    }

    const GridCellPos old = m_focusCell;
    GridCellPos next = old;
    const int nLastRow = m_nRows - 1;
    // Taken before the switch, because the paging cases scroll and then compare the new top row
    // with this one.
    const GridCellPos topLeft = GetTopLeftNonFixedCell();
    int nForcedScroll = 0;   // SB_LINELEFT or SB_LINERIGHT + 1 when Left or Right scrolls anyway
    switch (nChar)
    {
    case VK_TAB:
        OnTabKey();
        next.col = m_nFixedCols;
        break;
    case VK_ESCAPE:
        if (!OnEscapeKey())
            return;
        break;
    case VK_PRIOR:
        if (m_nRowPaging)
        {
            OnPageKey(nChar, nRepCnt, nFlags);
            return;
        }
        if (old.row == 0 || m_nRows <= m_nFixedRows)
            break;
        {
            // With a NULL bar OnVScroll leaves the focus cell alone, so the focus is moved here by
            // as many rows as the top row moved: top row 41 to 21 is 20 rows, and focus row 45
            // becomes 25.
            OnVScroll(SB_PAGEUP, 0, NULL);
            const int nMoved = topLeft.row - GetTopLeftNonFixedCell().row;
            if (nMoved > 0)
                next.row = std::max(old.row - nMoved, m_nFixedRows);
            else
            {
                // At the top already: round to the last row.
                OnVScroll(SB_BOTTOM, 0, NULL);
                next.row = nLastRow;
            }
        }
        break;
    case VK_NEXT:
        if (m_nRowPaging)
        {
            OnPageKey(nChar, nRepCnt, nFlags);
            return;
        }
        if (m_nRows <= m_nFixedRows)
            break;
        if (old.row == nLastRow)
        {
            OnVScroll(SB_TOP, 0, NULL);
            next.row = m_nFixedRows;
            break;
        }
        {
            OnVScroll(SB_PAGEDOWN, 0, NULL);
            const int nMoved = GetTopLeftNonFixedCell().row - topLeft.row;
            if (nMoved > 0)
                next.row = std::min(old.row + nMoved, nLastRow);
            else
            {
                // At the bottom already: round to the top.
                OnVScroll(SB_TOP, 0, NULL);
                next.row = m_nFixedRows;
            }
        }
        break;
    case VK_END:
        if (m_nRowPaging)
        {
            OnPageKey(nChar, nRepCnt, nFlags);
            return;
        }
        if (m_nRows > m_nFixedRows)
        {
            OnVScroll(SB_BOTTOM, 0, NULL);
            next.row = nLastRow;
        }
        break;
    case VK_HOME:
        if (m_nRowPaging)
        {
            OnPageKey(nChar, nRepCnt, nFlags);
            return;
        }
        if (m_nRows > m_nFixedRows)
        {
            OnVScroll(SB_TOP, 0, NULL);
            next.row = m_nFixedRows;
        }
        break;
    case VK_LEFT:
        // With side-by-side pages Left first folds the row into the leftmost one. With 1 fixed row
        // and 20 rows a page, row 27 becomes 1 + 26 % 20 = 7.
        if (m_nColumnPages > 1 && m_nRowsPerColumnPage > 0 && next.row >= m_nFixedRows)
            next.row = m_nFixedRows + (next.row - m_nFixedRows) % m_nRowsPerColumnPage;
        // Left and Right aim at the column just outside the view, not at the neighbour of the
        // focus column, so the press scrolls the grid.
        next.col = std::max(topLeft.col - 1, m_nFixedCols);
        if (topLeft.col == m_nCols - 1)
            nForcedScroll = SB_LINELEFT + 1;
        break;
    case VK_RIGHT:
    {
        GridCellRange visible;
        GetVisibleDataRange(visible, NULL);
        next.col = std::min(visible.maxCol + 1, m_nCols - 1);
        if (next.col == m_nCols - 1 && visible.maxCol > visible.minCol)
            nForcedScroll = SB_LINERIGHT + 1;
        break;
    }
    case VK_UP:
        if (m_nRows <= m_nFixedRows)
            break;
        if (old.row <= m_nFixedRows && m_nRowPaging)
        {
            // The paged rows shift back by one data row.
            GridPageRange* pPage = GetCurPageRange();
            if (pPage != NULL && pPage->first > m_nFixedRows)
            {
                // Rows 21 to 40 become 20 to 39 while the focus stays on the first row; hence the
                // return before the focus code.
                pPage->first--;
                pPage->last--;
                ShowPage(pPage);
                StartPageTimer();
            }
            return;
        }
        next.row = std::max(old.row - 1, m_nFixedRows);
        break;
    case VK_DOWN:
    {
        if (m_nRows <= m_nFixedRows)
            break;
        // All side-by-side pages count as one screen: 2 pages of 20 rows below 1 fixed row end at
        // row 40, where 40 - 1 reaches 39 and the rows shift instead of the focus.
        const int nScreenRows = (m_nColumnPages > 1 ? m_nColumnPages : 1) * m_nRowsPerColumnPage;
        if (m_nRowPaging && nScreenRows > 0 && old.row - m_nFixedRows >= nScreenRows - 1)
        {
            // The paged rows shift on by one data row.
            GridPageRange* pPage = GetCurPageRange();
            if (pPage != NULL && pPage->last < m_nFixedRows + m_nTotalDataRows - 1)
            {
                pPage->first++;
                pPage->last++;
                ShowPage(pPage);
                StartPageTimer();
            }
            return;
        }
        next.row = std::min(old.row + 1, nLastRow);
        break;
    }
    case VK_DELETE:
        OnDeleteKey();
        break;
    case VK_F1:
    case VK_F2:
    case VK_F10:
        OnStockViewKey(nChar);
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }

    // Delete, the function keys, a cleared sort and a move stopped at an edge all end here, with
    // nothing to scroll or highlight.
    if ((next.row == old.row && next.col == old.col) && nForcedScroll == 0)
        return;
    if (m_nMouseMode == 0)
    {
        m_prevSelectedCells.RemoveAll();
        // Shift keeps the old anchor so that a selection can grow from it; Tab moves the anchor
        // even with Shift down.
        if (!IsKeyDown(VK_SHIFT) || nChar == VK_TAB)
            m_selectionStart = next;
    }
    if (m_nMouseMode == 14)
        next.row = old.row;
    SetFocusCell(next.row, next.col);
    const BOOL bArrowOrTab = nChar == VK_TAB || (nChar >= VK_LEFT && nChar <= VK_DOWN);
    if (nForcedScroll != 0 || !IsCellVisible(next.row, next.col))
    {
        // SB_LINELEFT is 0, so the code is stored plus one to let 0 mean no forced scroll.
        if (nForcedScroll != 0)
            OnHScroll(nForcedScroll - 1, 0, NULL);
        else if (!m_nRowPaging || next.row < m_nFixedRows)
            ScrollToCell(next.row, next.col);
        else
            ScrollToCell(m_nFixedRows, next.col);
        if (bArrowOrTab)
            Invalidate(FALSE);
    }
    if (next.row != old.row && old.row >= m_nFixedRows && old.row < m_nRows)
    {
        SetRowsHighlight(NULL, old.row, old.row, FALSE, 0);
        RedrawRow(old.row);
    }
    if (next.row >= m_nFixedRows && next.row < m_nRows)
    {
        SetRowsHighlight(NULL, next.row, next.row, TRUE, 0);
        RedrawRow(next.row);
    }
}

void CKqGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL bTakesTab = (m_dwStyle & GVS_WANT_TAB) != 0;
    // VK_TAB has the same value as the tab character, so the comparison also holds for a character
    // message.
    if (!IsKeyDown(VK_CONTROL) && m_nMouseMode == 0 && !(nChar == VK_TAB && bTakesTab))
        BeginCellEdit(m_focusCell.row, m_focusCell.col, nChar);
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}
