// Row paging: the data rows of a report divided into pages of one screen,
// the page shown, the keys and scroll codes that move between pages, the
// rebuild after a size change and the growth of the last page.
#include "grid/KqGridCtrl.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Splits the rows below the fixed ones into pages as high as the data area and keeps the first and
// last row of each, both inclusive, in m_pages. BuildPages gets the count from here, sizes the
// list, fills the ranges, sets the scroll bar and lets SelectPage choose and show a page. m_pages,
// m_nPageCount and m_nCurrentPage belong together, and GetPageAt gives NULL for a number outside
// them. Keys and size changes build the pages anew, while AppendPageRows extends the last one in
// place. After a page key a timer delays OnPageChanged until the keys pause.
int CKqGridCtrl::GetPageCountFor(int nTotalRows, int& nRowsPerColumnPage)
{
    nRowsPerColumnPage = 0;
    if (nTotalRows <= 0)
        return 0;
    UpdateDataRect();
    if (::IsRectEmpty(&m_rcData))
        return 0;
    // Also guards the division below against zero.
    if (m_nDefaultRowHeight <= 0)
        m_nDefaultRowHeight = 10;
    // Only whole rows count: 305 pixels at 20 a row give 15.
    nRowsPerColumnPage = (m_rcData.bottom - m_rcData.top) / m_nDefaultRowHeight;
    const int nDataRows = nTotalRows - m_nFixedRows;
    // Fixed rows alone still make one page, unlike a grid without rows, which has none.
    if (nDataRows <= 0)
        return 1;
    if (nRowsPerColumnPage <= 0)
        return nDataRows + 1;
    // Rounds up, so a partly filled page counts: 100 data rows at 15 a page give 114 / 15 = 7.
    return (nDataRows + nRowsPerColumnPage - 1) / nRowsPerColumnPage;
}

// nTotalRows includes the fixed rows, and nFocusDataIndex -1 means no particular row. The counts
// are stored and the list resized even when the result is FALSE for no pages. GRID_PAGES_NO_SELECT
// changes ranges and bars but leaves the page shown.
BOOL CKqGridCtrl::BuildPages(int nTotalRows, int nFocusDataIndex, DWORD dwFlags)
{
    int nPerColumnPage = 0;
    int nPages = GetPageCountFor(nTotalRows, nPerColumnPage);
    const int nColumnPages = m_nColumnPages > 1 ? m_nColumnPages : 1;
    // Pages side by side share one screen: 7 pages in 2 columns make 4.
    nPages = (nPages + nColumnPages - 1) / nColumnPages;
    if (nPages < 0)
        return FALSE;
    m_nTotalDataRows = nTotalRows;
    m_nPageCount = nPages;
    m_nRowsPerColumnPage = nPerColumnPage;
    ResizePageList(nPages);
    if (m_pages.GetSize() == 0)
        return FALSE;
    // At least one row a page, so that nFirst moves on in the loop.
    int nScreen = nColumnPages * nPerColumnPage;
    if (nScreen <= 0)
        nScreen = 1;
    // With 1 fixed row, 101 rows and 30 a screen the ranges become 1-30, 31-60, 61-90 and 91-100;
    // the last page takes whatever is left.
    int nFirst = m_nFixedRows;
    for (int i = 0; i < nPages; i++)
    {
        GridPageRange* pPage = (GridPageRange*)m_pages[i];
        int nLast = nFirst + nScreen - 1;
        if (nLast > nTotalRows - 1 || i == nPages - 1)
            nLast = nTotalRows - 1;
        pPage->first = (short)nFirst;
        pPage->last = (short)nLast;
        nFirst = nLast + 1;
    }
    if (m_hWnd != NULL)
    {
        SCROLLINFO info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // With a page size of 1 the thumb can stand at 0 to nPages, one place more than there are
        // page indexes. OnPageKey uses that extra place for the last page.
        info.nMax = nPages;
        info.nPage = 1;
        if (CScrollBar* pBar = GetTableVertScrollBar())
        {
            // The table window's bar starts again at 0 when its pages change.
            SCROLLINFO old;
            memset(&old, 0, sizeof(old));
            old.cbSize = sizeof(old);
            pBar->GetScrollInfo(&old, SIF_RANGE | SIF_PAGE);
            // With unchanged ranges SIF_POS stays out and the thumb keeps its place.
            if (old.nMin != info.nMin || old.nMax != info.nMax || old.nPage != info.nPage)
            {
                info.fMask |= SIF_POS;
                info.nPos = 0;
            }
            pBar->SetScrollInfo(&info, TRUE);
            info.fMask = SIF_RANGE | SIF_PAGE;
        }
        else
            ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        UpdateHorzScrollRange();
        // The table window lays its bars out again for the new ranges.
        if (GetTableVertScrollBar() != NULL)
            LayOutTableWindow();
    }
    m_nVScrollMax = nPages;
    if (dwFlags & GRID_PAGES_NO_SELECT)
        return TRUE;
    // A row asked for or still pending goes before the wish to start at the end.
    if (nFocusDataIndex == -1 && m_nPendingFocusRow == -1 && StartsAtLastPage())
    {
        // The newest records first: the last page, no row focused.
        m_nCurrentPage = nPages - 1;
        SetScrollPos32(SB_VERT, m_nCurrentPage, TRUE);
        ShowPage(GetCurPageRange());
    }
    else
        SelectPage(nFocusDataIndex, TRUE);
    return TRUE;
}

// Shows the page of nDataRow, or the first page when bFind is set without a row. Without bFind the
// current page stays and only the focus moves on it.
void CKqGridCtrl::SelectPage(int nDataRow, BOOL bFind)
{
    // A pending row counts only when the caller names none, and it is used once.
    if (m_nPendingFocusRow != -1 && nDataRow == -1)
    {
        nDataRow = m_nPendingFocusRow;
        m_nPendingFocusRow = -1;
    }
    if (bFind)
    {
        if (nDataRow == -1)
            m_nCurrentPage = 0;
        else
            FindPageOfRow(nDataRow);
    }
    GridPageRange* pPage = GetCurPageRange();
    if (pPage == NULL)
        return;
    if (nDataRow != -1)
    {
        // Turns a row of the whole list into a row on the page: 35 on a page starting at 31 goes
        // to row 5.
        SetFocusCell(nDataRow - pPage->first + 1, m_nFixedCols);
        if (bFind)
            SetScrollPos32(SB_VERT, m_nCurrentPage, TRUE);
    }
    ShowPage(pPage);
}

// A row outside the ranges leaves m_nCurrentPage as it was.
void CKqGridCtrl::FindPageOfRow(int nDataRow)
{
    for (int i = 0; i < m_nPageCount && i < m_pages.GetSize(); i++)
    {
        GridPageRange* pPage = (GridPageRange*)m_pages[i];
        if (pPage != NULL && pPage->first <= nDataRow && nDataRow <= pPage->last)
            m_nCurrentPage = i;
    }
}

void CKqGridCtrl::ShowCurrentPage(BOOL bKeepPages)
{
    if (!bKeepPages && m_nPageCount > 1)
        BuildPages(m_nTotalDataRows, GetFocusDataIndex(), 0);
    // Read after the rebuild, because BuildPages may already have used the pending row in
    // SelectPage.
    const int nPending = m_nPendingFocusRow;
    m_nPendingFocusRow = -1;
    GridPageRange* pPage = GetCurPageRange();
    if (pPage == NULL)
        return;
    if (nPending != -1)
        SetFocusCell(nPending - pPage->first + 1, m_nFixedCols);
    ShowPage(pPage);
}

GridPageRange* CKqGridCtrl::GetPageAt(int nPage) const
{
    // Both counts are checked, as the list grows before m_nPageCount does.
    return nPage >= 0 && nPage < m_nPageCount && nPage < m_pages.GetSize() ? (GridPageRange*)m_pages[nPage] : NULL;
}

GridPageRange* CKqGridCtrl::GetCurPageRange() const
{
    return GetPageAt(m_nCurrentPage);
}

int CKqGridCtrl::GetFocusDataIndex() const
{
    GridPageRange* pPage = GetCurPageRange();
    // The way back from a page row to the whole list: with 1 fixed row, focus row 5 on a page
    // starting at 31 gives 35.
    return m_focusCell.row - m_nFixedRows + (pPage != NULL ? pPage->first : -1);
}

// The list owns its ranges: they are created here at 0-0 and deleted here from the end. The ranges
// that remain keep their addresses and values.
void CKqGridCtrl::ResizePageList(int nCount)
{
    if (nCount < 0)
        nCount = 0;
    while (m_pages.GetSize() < nCount)
    {
        GridPageRange* pPage = new GridPageRange;
        pPage->first = pPage->last = 0;
        m_pages.Add(pPage);
    }
    while (m_pages.GetSize() > nCount)
    {
        delete (GridPageRange*)m_pages[m_pages.GetSize() - 1];
        m_pages.RemoveAt(m_pages.GetSize() - 1);
    }
}

// Returns TRUE when the rows no longer fit and a new page was begun, FALSE when the last page took
// them.
BOOL CKqGridCtrl::AppendPageRows(int nCount)
{
    GridPageRange* pLast = m_nPageCount > 0 ? GetPageAt(m_nPageCount - 1) : NULL;
    if (pLast == NULL)
    {
        ResizePageList(m_nPageCount + 1);
        pLast = (GridPageRange*)m_pages[m_nPageCount];
        pLast->first = pLast->last = (short)m_nFixedRows;
        m_nPageCount++;
    }
    int nScreen = (m_nColumnPages > 1 ? m_nColumnPages : 1) * m_nRowsPerColumnPage;
    if (nScreen <= 0)
        nScreen = 1;
    // A page of 91-100 with room for 30 takes 5 more rows, as 9 + 5 is below 30, and ends at 105.
    // A full page 91-120 given one more row gets a successor starting at 121.
    if (pLast->last - pLast->first + nCount < nScreen)
    {
        pLast->last = (short)(pLast->last + nCount);
        return FALSE;
    }
    // Compared before m_nPageCount grows, while the old last page still is the last. A user on an
    // earlier page is not carried to the new one.
    const bool bShowingLast = m_nCurrentPage == m_nPageCount - 1;
    pLast->last = (short)(pLast->first + nScreen - 1);
    const short nNewFirst = (short)(pLast->last + 1);
    ResizePageList(m_nPageCount + 1);
    GridPageRange* pNew = (GridPageRange*)m_pages[m_nPageCount];
    pNew->first = pNew->last = nNewFirst;
    m_nPageCount++;
    if (bShowingLast)
        SelectPage(nNewFirst, TRUE);
    return TRUE;
}

// Page up from the first page wraps to the last and page down from the last to the first. Other
// keys change no page but still redraw and restart the timer.
void CKqGridCtrl::OnPageKey(UINT nChar, UINT, UINT)
{
    const int nLast = m_nPageCount - 1;
    bool bReachedLast = false;
    switch (nChar)
    {
    case VK_PRIOR:
        m_nCurrentPage--;
        if (m_nCurrentPage < 0)
        {
            m_nCurrentPage = nLast;
            bReachedLast = true;
        }
        break;
    case VK_NEXT:
        m_nCurrentPage++;
        if (m_nCurrentPage > nLast)
            m_nCurrentPage = 0;
        else if (m_nCurrentPage == nLast)
            bReachedLast = true;
        break;
    case VK_HOME:
        m_nCurrentPage = 0;
        break;
    case VK_END:
        m_nCurrentPage = nLast;
        bReachedLast = true;
        break;
    default:
        break;
    }
    // Arriving at the first page is the moment to fit the ranges to the present height and row
    // count.
    if (m_nCurrentPage == 0 && m_nPageCount >= 2)
        BuildPages(m_nTotalDataRows, GetFocusDataIndex(), 0);
    ShowPage(GetCurPageRange());
    // The last page puts the thumb at the very end of its range: page index 3 of 4 goes to 4.
    SetScrollPos32(SB_VERT, bReachedLast ? m_nCurrentPage + 1 : m_nCurrentPage, TRUE);
    StartPageTimer();
}

void CKqGridCtrl::KillPageTimer()
{
    if (m_nPageTimer != 0 && m_hWnd != NULL)
        ::KillTimer(m_hWnd, m_nPageTimer);
    m_nPageTimer = 0;
}

void CKqGridCtrl::StartPageTimer()
{
    KillPageTimer();
    // The object's address serves as the timer id, which PageTimerProc compares. Killing the old
    // timer first makes each key start the delay afresh.
    if (m_hWnd != NULL)
        m_nPageTimer = ::SetTimer(m_hWnd, (UINT_PTR)this, GRID_PAGE_DELAY, PageTimerProc);
}

// The grid is looked up by window handle and must match the id before it is used, since the id
// alone might be the address of a grid already gone. The timer is killed first, so it fires once.
void CALLBACK CKqGridCtrl::PageTimerProc(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD)
{
    ::KillTimer(hWnd, nIDEvent);
    CKqGridCtrl* pGrid = (CKqGridCtrl*)CWnd::FromHandlePermanent(hWnd);
    if (pGrid == NULL || (UINT_PTR)pGrid != nIDEvent)
        return;
    // Cleared before the call, so that a timer started inside OnPageChanged keeps its id.
    pGrid->m_nPageTimer = 0;
    pGrid->OnPageChanged(0, 0);
}

void CKqGridCtrl::RefreshPages(BOOL bNotify)
{
    if (m_nRowPaging)
    {
        CKqChildFrame* pFrame = GetChildFrame();
        // Both pointers go to the same base class before they are compared. A grid in a frame that
        // is not active keeps its pages.
        if (pFrame != NULL && (CFrameWnd*)pFrame == (CFrameWnd*)GetActiveChildFrame())
        {
            // The first build cannot be held back; later ones can. UpdateDataRect runs last, when
            // a rebuild is otherwise due.
            if ((m_nPageCount == 0 || !IsPageRebuildHeld()) && UpdateDataRect())
            {
                BuildPages(m_nTotalDataRows, GetFocusDataIndex(), 0);
                if (bNotify)
                    OnPageChanged(0, 0);
            }
        }
    }
    // Applies to grids without paging too, and before the scroll bars, which then see the final
    // widths.
    if (m_dwStyle & GVS_STRETCH_COLUMNS)
        StretchColumnsToWidth();
    UpdateScrollBars();
}
