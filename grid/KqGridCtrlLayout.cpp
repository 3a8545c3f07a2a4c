// Geometry of the grid: the grid rectangle (one side-by-side column page
// wide), the top-left scrolling cell, visible ranges, cell boxes, the cell
// under a point, and the scroll bars with their messages.
#include "grid/KqGridCtrl.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "fw/ClientDC.h"
#include "fw/ScrollBar.h"
#include <algorithm>

using std::max;
using std::min;

// In a batch layout the stored client rectangle stands in for the window's, and with neither the
// result is empty. Dividing the right edge gives the width of one column page, as client
// rectangles start at 0: 1200 pixels and 3 pages give 400. Code that needs a later page adds
// multiples of this width.
void CKqGridCtrl::GetGridRect(LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_bBatchLayout)
        *lpRect = m_rcBatchClient;
    else if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, lpRect);
    if (m_nColumnPages > 1)
        lpRect->right /= m_nColumnPages;
}

BOOL CKqGridCtrl::UpdateDataRect()
{
    RECT rc;
    GetGridRect(&rc);
    if (::IsRectEmpty(&rc))
    {
        // A grid with no size yet borrows the client area of its third ancestor. The climb stops
        // early when a parent is missing, and the rectangle then stays empty.
        HWND hWnd = m_hWnd;
        for (int i = 0; i < 3 && hWnd != NULL; i++)
            hWnd = ::GetParent(hWnd);
        if (hWnd != NULL)
            ::GetClientRect(hWnd, &rc);
    }
    int nHeading = GetFixedRowsHeight();
    // Fixed rows without a height yet are replaced by the default fixed row height, so the data
    // area still starts below a heading.
    if (nHeading <= 0)
        nHeading = GetFixedRowHeight(-1);
    if (m_rcData.bottom - m_rcData.top == rc.bottom - (rc.top + nHeading))
        return FALSE;
    ::SetRect(&m_rcData, rc.left, rc.top + nHeading, rc.right, rc.bottom);
    return TRUE;
}

// Turns the pixel scroll positions into a cell, rounding up, so a partly scrolled row or column
// counts as gone. Position 50 with rows of 20 gives (50 + 19) / 20 = 3 rows past the fixed ones.
// Rows are all taken to be as high as the first data row, while columns are summed by their own
// widths. A batch layout uses its preset cell instead.
GridCellPos CKqGridCtrl::GetTopLeftNonFixedCell() const
{
    if (m_bBatchLayout)
        return m_batchTopLeft;
    CKqGridCtrl* pThis = const_cast<CKqGridCtrl*>(this);
    // Paged rows keep a page number as their vertical position, which must not be read as pixels
    // here.
    const int nVert = m_nRowPaging ? 0 : pThis->GetScrollPos32(SB_VERT);
    const int nHorz = pThis->GetScrollPos32(SB_HORZ);
    GridCellPos cell;
    cell.col = m_nFixedCols;
    int nSum = 0;
    while (nHorz > 0 && cell.col < m_nCols - 1)
    {
        nSum += GetColumnWidth(cell.col);
        cell.col++;
        // With columns of 80, position 80 skips one column and position 100 skips two.
        if (nSum >= nHorz)
            break;
    }
    cell.row = m_nFixedRows;
    const int nHeight = GetRowHeight(m_nFixedRows);
    if (cell.row < m_nRows - 1 && nHeight != 0 && nHeight != -1)
        cell.row += (nVert + nHeight - 1) / nHeight;
    return cell;
}

int CKqGridCtrl::GetVisibleRowCount()
{
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    return range.maxRow - GetTopLeftNonFixedCell().row + 1;
}

void CKqGridCtrl::GetVisibleDataRange(GridCellRange& range, LPRECT lpRect)
{
    RECT rcGrid;
    GetGridRect(&rcGrid);
    GridCellPos topLeft = GetTopLeftNonFixedCell();
    const int nHeading = GetFixedRowsHeight();
    const int nHeight = GetRowHeight(m_nFixedRows);
    bool bRule = false;
    int nMaxRow = topLeft.row;
    if (topLeft.row >= 0 && topLeft.row < m_nRows && nHeight != 0 && nHeight != -1)
    {
        // Counts only rows that fit whole. A bottom of 430, a heading of 30 and rows of 20 give
        // 380 / 20 = 19 rows after the top one, so 20 in view; a bottom of 439 gives the same.
        nMaxRow = topLeft.row + (rcGrid.bottom - nHeight - nHeading) / nHeight;
        if (nMaxRow > m_nRows - 1)
            nMaxRow = m_nRows - 1;
        bRule = true;
    }
    int x = GetFixedColumnsWidth();
    int nMaxCol = topLeft.col;
    for (int c = topLeft.col; c < m_nCols; c++)
    {
        nMaxCol = c;
        x += GetColumnWidth(c);
        // Unlike the rows, the last column counts even when the right edge cuts it. The sum x, its
        // full right end, goes into lpRect.
        if (x >= rcGrid.right)
            break;
    }
    if (nMaxCol > m_nCols - 1)
        nMaxCol = m_nCols - 1;
    range.minRow = topLeft.row;
    range.minCol = topLeft.col;
    range.maxRow = nMaxRow;
    range.maxCol = nMaxCol;
    if (lpRect != NULL)
        ::SetRect(lpRect, 0, 0, x, bRule ? rcGrid.bottom : nHeading);
}

// Fixed cells are summed from 0, scrolling cells from the top-left cell after the fixed part. A
// cell scrolled off to the top or left returns FALSE with lpPoint untouched; one beyond the right
// or bottom edge still gets an origin.
BOOL CKqGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT lpPoint) const
{
    if (!IsCellValid(nRow, nCol))
        return FALSE;
    GridCellPos topLeft = GetTopLeftNonFixedCell();
    if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col))
        return FALSE;
    int x = 0;
    if (nCol < m_nFixedCols)
        for (int c = 0; c < nCol; c++)
            x += GetColumnWidth(c);
    else
    {
        x = GetFixedColumnsWidth();
        for (int c = topLeft.col; c < nCol; c++)
            x += GetColumnWidth(c);
    }
    int y = 0;
    if (nRow < m_nFixedRows)
        for (int r = 0; r < nRow; r++)
            y += GetRowHeight(r);
    else
    {
        y = GetFixedRowsHeight();
        for (int r = topLeft.row; r < nRow; r++)
            y += GetRowHeight(r);
    }
    lpPoint->x = x;
    lpPoint->y = y;
    return TRUE;
}

BOOL CKqGridCtrl::GetCellRect(int nRow, int nCol, LPRECT lpRect) const
{
    int r = nRow;
    int nOffset = 0;
    const int p = m_nRowsPerColumnPage;
    if (p > 0 && nRow > p)
    {
        // Rows past the first column page are folded back into it and shifted right by whole page
        // widths. With 20 rows a page, row 27 gives k = 26 / 20 = 1, so it is measured as row 7
        // and moved one page over; row 40 becomes row 20 of the same page. The count starts at row
        // 1, with row 0 as the heading.
        const int k = (nRow - 1) / p;
        r = nRow - k * p;
        RECT rcGrid;
        GetGridRect(&rcGrid);
        nOffset = k * (rcGrid.right - rcGrid.left);
    }
    POINT pt;
    if (!GetCellOrigin(r, nCol, &pt))
        return FALSE;
    ::SetRect(lpRect, pt.x + nOffset, pt.y, pt.x + GetColumnWidth(nCol) - 1 + nOffset, pt.y + GetRowHeight(r) - 1);
    return TRUE;
}

// The reverse of GetCellRect. The point is first moved into the leftmost column page, then column
// and row are searched separately, so one may be found while the other stays -1. Points over fixed
// cells give an index only with bAllowFixed.
GridCellPos CKqGridCtrl::GetCellFromPt(int x, int y, BOOL bAllowFixed) const
{
    GridCellPos cell = {-1, -1};
    RECT rcGrid;
    GetGridRect(&rcGrid);
    int k = 0;
    if (m_nColumnPages > 1)
    {
        const int nPageWidth = rcGrid.right - rcGrid.left;
        for (k = 0; k < m_nColumnPages; k++)
            if (x >= rcGrid.left + k * nPageWidth && x < rcGrid.right + k * nPageWidth)
                break;
        // The division in GetGridRect can leave a few pixels right of the last page; a point there
        // belongs to no cell.
        if (k == m_nColumnPages)
            return cell;
        // With pages 400 wide, x = 850 falls in page 2 and becomes 50.
        x -= k * nPageWidth;
    }
    GridCellPos topLeft = GetTopLeftNonFixedCell();
    const int nFixedWidth = GetFixedColumnsWidth();
    if (x < nFixedWidth)
    {
        if (bAllowFixed)
        {
            int nSum = 0;
            for (int c = 0; c < m_nFixedCols; c++)
            {
                nSum += GetColumnWidth(c);
                if (x < nSum)
                {
                    cell.col = c;
                    break;
                }
            }
        }
    }
    else
    {
        int nSum = nFixedWidth;
        for (int c = topLeft.col; c < m_nCols; c++)
        {
            int w = GetColumnWidth(c);
            nSum += w;
            if (x < nSum)
            {
                cell.col = c;
                break;
            }
        }
    }
    const int nFixedHeight = GetFixedRowsHeight();
    if (y < nFixedHeight)
    {
        if (bAllowFixed)
        {
            int nSum = 0;
            for (int r = 0; r < m_nFixedRows; r++)
            {
                nSum += GetRowHeight(r);
                if (y < nSum)
                {
                    cell.row = r;
                    break;
                }
            }
        }
    }
    else
    {
        int nSum = nFixedHeight;
        for (int r = topLeft.row; r < m_nRows; r++)
        {
            nSum += GetRowHeight(r);
            if (y < nSum)
            {
                cell.row = r;
                break;
            }
        }
    }
    if (m_nColumnPages > 1 && k > 0)
    {
        // The heading of a later page, or no row at all, counts as no cell, so the page offset is
        // never added to row 0 or -1.
        if (cell.row < 1)
        {
            cell.row = cell.col = -1;
            return cell;
        }
        // Row 7 on the second page of 20 rows is grid row 27. The column is set to 1 on later
        // pages, whichever one was hit.
        cell.row += k * m_nRowsPerColumnPage;
        cell.col = 1;
    }
    return cell;
}

BOOL CKqGridCtrl::IsCellVisible(int nRow, int nCol) const
{
    GridCellPos topLeft = GetTopLeftNonFixedCell();
    if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col))
        return FALSE;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    int x = 0;
    if (nCol >= m_nFixedCols)
    {
        x = GetFixedColumnsWidth();
        for (int c = topLeft.col; c < nCol; c++)
            x += GetColumnWidth(c);
    }
    else
        for (int c = 0; c < nCol; c++)
            x += GetColumnWidth(c);
    // A column counts as visible as soon as its left edge is inside, whereas a scrolling row must
    // fit down to its bottom edge.
    if (x >= rcGrid.right)
        return FALSE;
    // A negative row asks about the column alone.
    if (nRow < 0)
        return TRUE;
    if (nRow < m_nFixedRows)
    {
        int y = 0;
        for (int r = 0; r < nRow; r++)
            y += GetRowHeight(r);
        return y < rcGrid.bottom;
    }
    // The bottom edge of the row, reckoned with the height of the top row: heading 30, rows of 20,
    // top row 1 and row 5 give 30 + 20 * 5 = 130.
    int y = GetFixedRowsHeight() + GetRowHeight(topLeft.row) * (nRow - topLeft.row + 1);
    // Side-by-side pages share the rows, so the height is spread over them: 630 pixels on 2 pages
    // count as 315.
    if (m_nColumnPages > 1)
        y /= m_nColumnPages;
    return y <= rcGrid.bottom;
}

BOOL CKqGridCtrl::InvalidateCell(const GridCellPos& cell)
{
    if (!(m_dwStyle & GVS_DRAWING) || m_hWnd == NULL || !IsCellVisible(cell.row, cell.col))
        return FALSE;
    RECT rc;
    if (!GetCellRect(cell.row, cell.col, &rc))
        return FALSE;
    // GetCellRect returns the last pixel inside the cell, while InvalidateRect leaves out the
    // right and bottom edges; without the extra pixel the cell's last column and line would stay
    // stale.
    rc.right++;
    rc.bottom++;
    InvalidateRect(&rc, TRUE);
    return TRUE;
}

void CKqGridCtrl::Refresh()
{
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CKqGridCtrl::InvalidateGridRect(LPCRECT lpRect, BOOL bErase)
{
    if (m_hWnd != NULL)
        InvalidateRect(lpRect, bErase);
}

// A DC obtained here must be given back with ReleaseDC, as RedrawRow and RedrawFixedRows do. NULL
// means there is no window and nothing to release.
CDC* CKqGridCtrl::GetGridDC()
{
    return m_hWnd != NULL ? GetDC() : NULL;
}

void CKqGridCtrl::SetColumnPageCount(int nCount)
{
    // Kept at 1 or more because GetGridRect and IsCellVisible divide by it once it is above 1 and
    // 1 stands for no split.
    m_nColumnPages = (short)(nCount < 1 ? 1 : nCount);
    m_dwStyle = (m_dwStyle & ~0xEu) | GVS_FIXED_FLAT | GVS_LINES_NONE;
}

CTableBaseWnd* CKqGridCtrl::GetTableWindow() const
{
    if (m_hWnd == NULL)
        return NULL;
    // FromHandlePermanent finds only windows that already have a lasting CWnd object and makes no
    // temporary one. A parent of another class gives NULL, which the callers take as a grid
    // standing alone.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    return pParent != NULL ? DYNAMIC_DOWNCAST(CTableBaseWnd, pParent) : NULL;
}

// The report table window hosting the grid gives it its own two bars; the
// bar is told to send its notifications to this grid.
CScrollBar* CKqGridCtrl::GetTableVertScrollBar() const
{
    CTableBaseWnd* pTable = GetTableWindow();
    CNotifyScrollBar* pBar = pTable != NULL ? pTable->GetScrollBarFor(1, const_cast<CKqGridCtrl*>(this)) : NULL;
    // A bar whose window does not exist yet counts as none, so the callers fall back to the grid's
    // own bar or its own stored position.
    return pBar != NULL && pBar->m_hWnd != NULL ? pBar : NULL;
}

CScrollBar* CKqGridCtrl::GetTableHorzScrollBar() const
{
    CTableBaseWnd* pTable = GetTableWindow();
    CNotifyScrollBar* pBar = pTable != NULL ? pTable->GetScrollBarFor(0, const_cast<CKqGridCtrl*>(this)) : NULL;
    return pBar != NULL && pBar->m_hWnd != NULL ? pBar : NULL;
}

void CKqGridCtrl::LayOutTableWindow()
{
    // The layout sizes the grid, whose size handling may rebuild its pages
    // and come back here: one layout at a time (UI thread only).
    static bool s_bLayingOut = false;
    CTableBaseWnd* pTable = GetTableWindow();
    // The flag is static, so it holds for all grids together. SendMessage returns only after the
    // size has been handled, so the flag stays set through every nested call.
    if (s_bLayingOut || pTable == NULL || pTable->m_hWnd == NULL)
        return;
    RECT rc;
    pTable->GetClientRect(&rc);
    if (rc.right > rc.left && rc.bottom > rc.top)
    {
        s_bLayingOut = true;
        pTable->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
        s_bLayingOut = false;
    }
}

BOOL CKqGridCtrl::SetVertScroll(SCROLLINFO& info, BOOL bRedraw)
{
    if (CScrollBar* pBar = GetTableVertScrollBar())
        return pBar->SetScrollInfo(&info, bRedraw);
    return ::SetScrollInfo(m_hWnd, SB_VERT, &info, bRedraw);
}

void CKqGridCtrl::UpdateHorzScrollRange()
{
    if (m_hWnd == NULL)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedWidth = GetFixedColumnsWidth();
    // The range includes its last value: 1000 pixels of columns with 200 fixed give 0 to 799,
    // which is 800 scrolling pixels.
    m_nHScrollMax = GetTotalColumnsWidth() - nFixedWidth - 1;
    if (m_nHScrollMax < 0)
        m_nHScrollMax = 0;
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = m_nHScrollMax;
    info.nPage = (UINT)(rcGrid.right - nFixedWidth > 0 ? rcGrid.right - nFixedWidth : 0);
    // The table window's bar comes first. Without it the grid's own bar is set, and only when it
    // is meant to show.
    if (CScrollBar* pBar = GetTableHorzScrollBar())
        SetScrollInfoIfChanged(pBar->m_hWnd, SB_CTL, info, TRUE);
    else if (ShowHorzScrollBar())
        SetScrollInfoIfChanged(m_hWnd, SB_HORZ, info, TRUE);
}

// Leaves the bar alone when it already holds the wanted values, which avoids a needless repaint.
// TRUE means the bar has been handled, changed or not; FALSE comes only from a missing window.
BOOL CKqGridCtrl::SetScrollInfoIfChanged(HWND hWnd, int nBar, const SCROLLINFO& info, BOOL bRedraw)
{
    if (hWnd == NULL)
        return FALSE;
    SCROLLINFO old;
    memset(&old, 0, sizeof(old));
    old.cbSize = sizeof(old);
    old.fMask = info.fMask & (SIF_RANGE | SIF_PAGE | SIF_POS);
    // A request to disable the bar rather than hide it is passed on every time, since that state
    // cannot be told from the values compared here.
    if (!(info.fMask & SIF_DISABLENOSCROLL) && ::GetScrollInfo(hWnd, nBar, &old))
    {
        // The bar keeps a page no larger than its range.
        UINT nPage = info.nPage;
        const int nMin = (info.fMask & SIF_RANGE) ? info.nMin : old.nMin;
        const int nMax = (info.fMask & SIF_RANGE) ? info.nMax : old.nMax;
        // For a range of 0 to 799 and a page of 900 the bar stores 800. Comparing with 900 would
        // find a difference on every call.
        if (nMax >= nMin && nPage > (UINT)(nMax - nMin + 1))
            nPage = (UINT)(nMax - nMin + 1);
        const bool bSame = (!(info.fMask & SIF_RANGE) || (old.nMin == info.nMin && old.nMax == info.nMax)) &&
                           (!(info.fMask & SIF_PAGE) || old.nPage == nPage) &&
                           (!(info.fMask & SIF_POS) || old.nPos == info.nPos);
        if (bSame)
            return TRUE;
    }
    SCROLLINFO copy = info;
    ::SetScrollInfo(hWnd, nBar, &copy, bRedraw);
    return TRUE;
}

void CKqGridCtrl::UpdateScrollBars()
{
    if (m_nRowPaging)
    {
        // Pages keep their vertical range; the horizontal one follows the
        // column widths (a column sized by the mouse or fitted).
        if (m_hWnd != NULL)
        {
            if (m_nCols > 0)
                UpdateHorzScrollRange();
            Invalidate(FALSE);
        }
        return;
    }
    // Nothing is set while drawing is off, so the ranges keep their old values until a later call
    // with drawing on.
    if (!(m_dwStyle & GVS_DRAWING) || m_hWnd == NULL || m_nCols == 0)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedHeight = GetFixedRowsHeight();
    const int nFixedWidth = GetFixedColumnsWidth();
    if (rcGrid.right - nFixedWidth <= 0 || rcGrid.bottom - nFixedHeight <= 0)
        return;
    const int nDataHeight = rcGrid.bottom - nFixedHeight;
    const int nRowsHeight = GetTotalRowsHeight() - nFixedHeight;
    // When all rows fit the maximum is 0, which stops the downward scrolling in OnVScroll.
    // Otherwise it is the last pixel: 600 pixels of rows in a view of 400 give 599.
    m_nVScrollMax = nDataHeight < nRowsHeight ? nRowsHeight - 1 : 0;
    m_nHScrollMax = GetTotalColumnsWidth() - nFixedWidth - 1;
    if (m_nHScrollMax < 0)
        m_nHScrollMax = 0;

    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = m_nHScrollMax;
    info.nPage = (UINT)(rcGrid.right - nFixedWidth);
    if (CScrollBar* pBar = GetTableHorzScrollBar())
        pBar->SetScrollInfo(&info, TRUE);
    else if (ShowHorzScrollBar())
        ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);

    // The same structure now serves the vertical bar; its mask and minimum carry over.
    info.nMax = m_nVScrollMax;
    info.nPage = (UINT)nDataHeight;
    if (GetTableVertScrollBar() != NULL || ShowVertScrollBar())
        SetVertScroll(info, ShowVertScrollBar());
    // Setting a range can bring the window's own bar into view, so hiding it has to come last.
    if (HasTitleRow() || !ShowVertScrollBar())
        ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    // An own position follows the new ranges, as a bar's would.
    for (int nBar : {SB_HORZ, SB_VERT})
        if (KeepsOwnScrollPos(nBar))
            m_anOwnScrollPos[nBar] = ClampOwnScrollPos(nBar, m_anOwnScrollPos[nBar]);
}

// The grid stores the position itself only when neither its own bar nor a table window's bar can
// hold it. GetScrollPos32 and SetScrollPos32 both ask here and so agree on where the position
// lives.
BOOL CKqGridCtrl::KeepsOwnScrollPos(int nBar)
{
    if (nBar == SB_VERT)
        return !ShowVertScrollBar() && GetTableVertScrollBar() == NULL;
    return nBar == SB_HORZ && !ShowHorzScrollBar() && GetTableHorzScrollBar() == NULL;
}

int CKqGridCtrl::ClampOwnScrollPos(int nBar, int nPos)
{
    // Paged rows keep a page number there, not pixels.
    if (nBar == SB_VERT && m_nRowPaging)
        return nPos < 0 ? 0 : nPos;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nPage = nBar == SB_VERT ? rcGrid.bottom - GetFixedRowsHeight() : rcGrid.right - GetFixedColumnsWidth();
    const int nMax = nBar == SB_VERT ? m_nVScrollMax : m_nHScrollMax;
    // The same last position a real bar allows: a maximum of 599 and a page of 400 give 200, at
    // which the last pixel just reaches the bottom edge. A page larger than the range would go
    // negative and is held at 0.
    int nLast = nMax - (nPage > 0 ? nPage : 0) + 1;
    if (nLast < 0)
        nLast = 0;
    return nPos < 0 ? 0 : nPos > nLast ? nLast : nPos;
}

void CKqGridCtrl::UpdateHorzScrollBarDouble()
{
    if (!(m_dwStyle & GVS_DRAWING) || m_hWnd == NULL || HasTitleRow() || !ShowVertScrollBar() || m_nCols == 0)
        return;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedWidth = GetFixedColumnsWidth();
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    // Only the bar's range is doubled; m_nHScrollMax, which limits OnHScroll, stays as it was.
    info.nMax = 2 * m_nHScrollMax;
    info.nPage = (UINT)(rcGrid.right - nFixedWidth);
    if (CScrollBar* pBar = GetTableHorzScrollBar())
        pBar->SetScrollInfo(&info, TRUE);
    else
        ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
}

BOOL CKqGridCtrl::GetVertScrollRange(SCROLLINFO& info)
{
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedHeight = GetFixedRowsHeight();
    // With no room for data the caller gets FALSE and a structure whose mask is 0, so it names no
    // values to set.
    if (rcGrid.right - GetFixedColumnsWidth() <= 0 || rcGrid.bottom - nFixedHeight <= 0)
        return FALSE;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The maximum is the one last worked out by UpdateScrollBars, not measured afresh.
    info.nMax = m_nVScrollMax;
    info.nPage = (UINT)(rcGrid.bottom - nFixedHeight);
    return TRUE;
}

BOOL CKqGridCtrl::RedrawRow(int nRow)
{
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return FALSE;
    BOOL bAll = TRUE;
    BeginDrawBatch(pDC);
    for (int c = 0; c < m_nCols; c++)
        bAll = RedrawCell(nRow, c, pDC) && bAll;
    // The batch draws on this DC, so it is ended before the DC is released.
    EndDrawBatch();
    ReleaseDC(pDC);
    return bAll;
}

void CKqGridCtrl::RedrawFixedRows()
{
    CDC* pDC = GetGridDC();
    if (pDC == NULL)
        return;
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    BeginDrawBatch(pDC);
    for (int r = 0; r < m_nFixedRows; r++)
        for (int c = 0; c <= range.maxCol; c++)
            RedrawCell(r, c, pDC);
    EndDrawBatch();
    ReleaseDC(pDC);
}

// Reads the full 32-bit position from the bar, as a scroll message carries only 16 bits. For paged
// rows the vertical position reads as 0 unless the thumb is tracked, which keeps the page number
// out of pixel sums.
int CKqGridCtrl::GetScrollPos32(int nBar, BOOL bTrack)
{
    if (nBar == SB_VERT && m_nRowPaging && !bTrack)
        return 0;
    if (m_hWnd == NULL)
        return 0;
    if ((nBar == SB_VERT || nBar == SB_HORZ) && KeepsOwnScrollPos(nBar))
        return m_anOwnScrollPos[nBar];
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    CScrollBar* pBar = nBar == SB_VERT ? GetTableVertScrollBar() : GetTableHorzScrollBar();
    if (pBar != NULL)
        pBar->GetScrollInfo(&info, info.fMask);
    else
        ::GetScrollInfo(m_hWnd, nBar, &info);
    return bTrack ? info.nTrackPos : info.nPos;
}

void CKqGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw)
{
    if (m_hWnd == NULL)
        return;
    if ((nBar == SB_VERT || nBar == SB_HORZ) && KeepsOwnScrollPos(nBar))
    {
        // No bar is there to limit the position, so it is clamped here.
        m_anOwnScrollPos[nBar] = ClampOwnScrollPos(nBar, nPos);
        return;
    }
    SCROLLINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = nPos;
    // A paged grid in a table window keeps its page position on the
    // window's bar only; elsewhere its own bar shows it.
    CScrollBar* pBar = nBar == SB_VERT ? GetTableVertScrollBar() : GetTableHorzScrollBar();
    if (!(nBar == SB_VERT && m_nRowPaging && pBar != NULL))
        SetScrollInfoIfChanged(m_hWnd, nBar, info, bRedraw);
    if (pBar != NULL)
        SetScrollInfoIfChanged(pBar->m_hWnd, SB_CTL, info, bRedraw);
}

void CKqGridCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    int nPos = GetScrollPos32(SB_HORZ);
    GridCellPos topLeft = GetTopLeftNonFixedCell();
    // Only a scroll bar control passes a pointer. Calls from OnKeyDown and the messages from
    // ScrollToCell arrive with NULL and keep the focus column they have chosen.
    if (pScrollBar != NULL)
        m_focusCell.col = topLeft.col;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nVisible = rcGrid.right - GetFixedColumnsWidth();
    const int nOld = nPos;
    switch (nSBCode)
    {
    case SB_LINELEFT:
        if (nPos >= 1 && topLeft.col > m_nFixedCols)
            nPos = max(0, nPos - GetColumnWidth(topLeft.col - 1));
        break;
    case SB_LINERIGHT:
        if (nPos < m_nHScrollMax)
            nPos = nPos + GetColumnWidth(topLeft.col);
        break;
    case SB_PAGELEFT:
        if (nPos >= 1)
            nPos = max(0, nPos - nVisible);
        break;
    case SB_PAGERIGHT:
        if (nPos < m_nHScrollMax)
            nPos = min(m_nHScrollMax, nPos + nVisible);
        break;
    case SB_LEFT:
        if (nPos >= 1)
            nPos = 0;
        break;
    case SB_RIGHT:
        if (nPos < m_nHScrollMax)
            nPos = m_nHScrollMax;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Read from the bar, since the position parameter of the message is ignored here.
        nPos = GetScrollPos32(SB_HORZ, TRUE);
        break;
    default:
        return;
    }
    if (nPos != nOld)
    {
        SetScrollPos32(SB_HORZ, nPos);
        Refresh();
    }
}

void CKqGridCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (m_nRowPaging)
    {
        switch (nSBCode)
        {
        // Line scrolls of paged rows go through the Up and Down keys, so the focus moves first and
        // the rows shift only at the edge of the screen.
        case SB_LINEUP: OnKeyDown(VK_UP, 1, 0); return;
        case SB_LINEDOWN: OnKeyDown(VK_DOWN, 1, 0); return;
        case SB_PAGEUP:
            if (m_nCurrentPage > 0)
            {
                m_nCurrentPage--;
                SetScrollPos32(SB_VERT, m_nCurrentPage);
                ShowCurrentPage(m_nCurrentPage);
            }
            return;
        case SB_PAGEDOWN:
            if (m_nCurrentPage < m_nPageCount - 1)
            {
                m_nCurrentPage++;
                // The last page is stored one position further on: of 5 pages, index 4 is kept as
                // 5. SB_THUMBPOSITION takes this back with min, as 5 becomes page 4 again.
                SetScrollPos32(SB_VERT, m_nCurrentPage == m_nPageCount - 1 ? m_nCurrentPage + 1 : m_nCurrentPage);
                ShowCurrentPage(m_nCurrentPage);
            }
            return;
        case SB_THUMBPOSITION:
        {
            int t = GetScrollPos32(SB_VERT, TRUE);
            m_nCurrentPage = min(t, m_nPageCount - 1);
            SetScrollPos32(SB_VERT, t);
            ShowCurrentPage(m_nCurrentPage);
            return;
        }
        case SB_TOP:
            // The first page, as the Home key shows it.
            OnPageKey(VK_HOME, 1, 0);
            return;
        case SB_BOTTOM:
            // The last page, as the End key shows it.
            OnPageKey(VK_END, 1, 0);
            return;
        default:
            return;
        }
    }

    int nPos = GetScrollPos32(SB_VERT);
    const GridCellPos oldTopLeft = GetTopLeftNonFixedCell();
    const GridCellPos oldFocus = m_focusCell;
    RECT rcGrid;
    GetGridRect(&rcGrid);
    const int nFixedHeight = GetFixedRowsHeight();
    const int nDataHeight = rcGrid.bottom - nFixedHeight;
    // Starts below the headings, so ScrollWindow and the repaints leave the fixed rows in place.
    RECT rcData = {rcGrid.left, nFixedHeight, rcGrid.right, rcGrid.bottom};
    int nDirection = 0;   // -1 up, 1 down
    switch (nSBCode)
    {
    case SB_LINEUP:
        if (nPos > 0 && oldTopLeft.row > m_nFixedRows)
        {
            const int h = GetRowHeight(oldTopLeft.row - 1);
            nPos = max(0, nPos - h);
            SetScrollPos32(SB_VERT, nPos);
            // The picture already on screen is moved, and only the strip it uncovers is painted
            // anew.
            ScrollWindow(0, h, &rcData, &rcData);
            RECT rcStrip = {rcData.left, rcData.top, rcData.right, rcData.top + h};
            InvalidateRect(&rcStrip, FALSE);
            nDirection = -1;
        }
        break;
    case SB_LINEDOWN:
        if (nPos < m_nVScrollMax)
        {
            const int h = GetRowHeight(oldTopLeft.row);
            const int nNew = min(m_nVScrollMax, nPos + h);
            SetScrollPos32(SB_VERT, nNew);
            // The bar may stop short of the wanted position at its end. Reading it back keeps the
            // picture from being moved when the position has not changed.
            if (GetScrollPos32(SB_VERT) != nPos)
            {
                ScrollWindow(0, -h, &rcData, &rcData);
                RECT rcStrip = {rcData.left, rcData.bottom - h - 5, rcData.right, rcData.bottom};
                InvalidateRect(&rcStrip, FALSE);
                nDirection = 1;
            }
        }
        break;
    case SB_PAGEUP:
        if (nPos > 0)
        {
            // The highlight comes off before the scroll, while the focus row is still the old one;
            // the code that then moves the focus highlights the new row.
            if (m_focusCell.row >= m_nFixedRows)
                SetRowsHighlight(NULL, m_focusCell.row, m_focusCell.row, FALSE, 0);
            SetScrollPos32(SB_VERT, max(0, nPos - nDataHeight));
            InvalidateRect(&rcData, FALSE);
            nDirection = -1;
        }
        break;
    case SB_PAGEDOWN:
        if (nPos < m_nVScrollMax)
        {
            if (m_focusCell.row >= m_nFixedRows)
                SetRowsHighlight(NULL, m_focusCell.row, m_focusCell.row, FALSE, 0);
            SetScrollPos32(SB_VERT, min(m_nVScrollMax, nPos + nDataHeight));
            InvalidateRect(&rcData, FALSE);
            nDirection = 1;
        }
        break;
    case SB_THUMBPOSITION:
        SetScrollPos32(SB_VERT, GetScrollPos32(SB_VERT, TRUE));
        InvalidateRect(&rcData, FALSE);
        break;
    // The rows wait until the thumb is released, whereas OnHScroll follows it while it is dragged.
    case SB_THUMBTRACK:
        return;
    case SB_TOP:
        if (nPos > 0)
        {
            SetScrollPos32(SB_VERT, 0);
            Refresh();
        }
        break;
    case SB_BOTTOM:
        if (nPos < m_nVScrollMax)
        {
            SetScrollPos32(SB_VERT, m_nVScrollMax);
            Refresh();
        }
        break;
    default:
        return;
    }

    // The focus follows a scroll made on the scroll bar.
    if (pScrollBar != NULL)
    {
        const GridCellPos newTopLeft = GetTopLeftNonFixedCell();
        // Thumb, top and bottom scrolls set no direction themselves, so it is taken from the way
        // the top row moved.
        if (nDirection == 0 && newTopLeft.row != oldTopLeft.row)
        {
            nDirection = newTopLeft.row < oldTopLeft.row ? -1 : 1;
        }
        if (nDirection != 0 && oldFocus.row >= m_nFixedRows)
        {
            // The focus stays at the same height on the screen: a top row going from 21 to 41
            // takes focus row 25 to 45. If the top row did not move, it wraps instead, to the last
            // row when going up and to the first data row when going down.
            int nCandidate = oldFocus.row + (newTopLeft.row - oldTopLeft.row);
            int nRow;
            if (nDirection < 0)
                nRow = (newTopLeft.row == oldTopLeft.row || nCandidate > m_nRows - 1) ? m_nRows - 1 : nCandidate;
            else
                nRow = (newTopLeft.row == oldTopLeft.row || nCandidate < m_nFixedRows) ? m_nFixedRows : nCandidate;
            if (nRow != oldFocus.row)
            {
                // SB_PAGEDOWN has already taken the highlight off the old row above.
                if (nSBCode != SB_PAGEDOWN)
                    SetRowsHighlight(NULL, oldFocus.row, oldFocus.row, FALSE, 0);
                SetRowsHighlight(NULL, nRow, nRow, TRUE, 0);
                SetFocusCell(nRow, oldFocus.col);
            }
        }
    }
    // Also reached when one of these scrolls found the view at its end and changed nothing. Line
    // and thumb scrolls do not report a page change.
    if (nSBCode == SB_PAGEUP || nSBCode == SB_PAGEDOWN || nSBCode == SB_TOP || nSBCode == SB_BOTTOM)
        OnPageChanged(0, 0);
}

void CKqGridCtrl::ScrollToCell(int nRow, int nCol, int nColsLeft, int nColsRight)
{
    GridCellRange range;
    GetVisibleDataRange(range, NULL);
    // A count of -1 is worked out from the view: column 8 with column 6 as the last one in view
    // takes 2 steps right. The count for the other side then comes out negative, and its loop does
    // not run.
    if (nColsRight == -1)
        nColsRight = nCol - range.maxCol;
    if (nColsLeft == -1)
        nColsLeft = range.minCol - nCol;
    for (int i = 0; i < nColsRight; i++)
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int i = 0; i < nColsLeft; i++)
        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    // Side-by-side pages multiply the rows in view. With 20 rows a page, row 27 gives d = 26 / 20
    // + 1 = 2, and 27 - 2 * 20 = -13 asks for no scroll down.
    const int d = m_nRowsPerColumnPage > 0 ? (nRow - 1) / m_nRowsPerColumnPage + 1 : 1;
    const int nDown = nRow - d * range.maxRow;
    const int nUp = range.minRow - nRow;
    // Further than the rows in view, the rows scroll in one step: nothing of
    // the old view would stay on screen, and a line scroll each would move
    // the window's picture once per row.
    const int nInView = range.maxRow - range.minRow + 1;
    if (!m_nRowPaging && (nDown > nInView || nUp > nInView))
    {
        // The sign carries the direction: positive scrolls down, negative up.
        ScrollRowsAtOnce(nDown > 0 ? nDown : -nUp);
        return;
    }
    for (int i = 0; i < nDown; i++)
        OnVScroll(SB_LINEDOWN, 0, NULL);
    for (int i = 0; i < nUp; i++)
        OnVScroll(SB_LINEUP, 0, NULL);
}

void CKqGridCtrl::ScrollRowsAtOnce(int nRows)
{
    if (m_hWnd == NULL || nRows == 0)
        return;
    // The top row at a scroll position, as GetTopLeftNonFixedCell finds it.
    const int nFirstHeight = GetRowHeight(m_nFixedRows);
    auto TopRow = [&](int nAt) {
        int nTop = m_nFixedRows;
        if (nTop < m_nRows - 1 && nFirstHeight != 0 && nFirstHeight != -1)
            nTop += (nAt + nFirstHeight - 1) / nFirstHeight;
        return nTop;
    };
    const int nStart = GetScrollPos32(SB_VERT);
    int nPos = nStart;
    // Each step moves by the height of the row that leaves (down) or comes
    // back (up), as SB_LINEDOWN and SB_LINEUP do.
    for (int i = 0; i < nRows && nPos < m_nVScrollMax; i++)
    {
        const int h = GetRowHeight(TopRow(nPos));
        // A row without height would not advance the position, so the walk stops there.
        if (h <= 0)
            break;
        nPos = min(m_nVScrollMax, nPos + h);
    }
    for (int i = 0; i < -nRows && nPos > 0; i++)
    {
        const int nTop = TopRow(nPos);
        if (nTop <= m_nFixedRows)
            break;
        // Going up adds back the row just above the top one: from position 600 with rows of 20, 30
        // steps end at 0.
        nPos = max(0, nPos - GetRowHeight(nTop - 1));
    }
    if (nPos == nStart)
        return;
    SetScrollPos32(SB_VERT, nPos);
    RECT rcGrid;
    GetGridRect(&rcGrid);
    RECT rcData = {rcGrid.left, GetFixedRowsHeight(), rcGrid.right, rcGrid.bottom};
    // The headings are left out, as they do not move. The focus cell is not touched either and no
    // page change is reported; both are left to the caller.
    InvalidateRect(&rcData, FALSE);
}

void CKqGridCtrl::ScrollToRow(int nRow, int nOffset)
{
    // A fixed row, a row past the end or an offset not smaller than the row leaves the scroll
    // position as it is.
    if (nRow < m_nFixedRows || nRow >= m_nRows || nOffset >= nRow)
        return;
    int nPos = GetFixedRowsHeight();
    for (int r = m_nFixedRows; r <= nRow - nOffset - 1; r++)
        nPos += GetRowHeight(r);
    SetScrollPos32(SB_VERT, nPos, TRUE);
}

void CKqGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A window squeezed to no height keeps its pages, as there is no room to work out rows for.
    // The base class handles the message first.
    if (cy > 0)
        RefreshPages(TRUE);
}
