// The detail table base: pages filled from the derived table's records,
// the heading sort, Esc, the side-by-side layout and the table's stock.
#include "grid/detail/GridTableDetailBase.h"
#include "grid/ColumnRecord.h"
#include "grid/GridCell.h"
#include "base/PublicData.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Runs the paging, sorting and layout shared by tables that list one security's records.
// SetReportDataParam fixes the stock, OnCreate chooses the number of blocks, and ShowPage walks
// the current range and has the derived table write each row through FillDetailRow. A heading
// click changes the sort state and calls ShowCurPage, which derived tables override to sort before
// the page is filled. ShowPage does nothing without a stock, so the parameter has to come before
// the first page.
IMPLEMENT_DYNCREATE(CGridTableDetailBase, CKqGridTable)

BEGIN_MESSAGE_MAP(CGridTableDetailBase, CKqGridTable)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CGridTableDetailBase::CGridTableDetailBase(CWnd* pOwner) : m_pOwner(pOwner), m_pStock(NULL)
{
    SetRowPaging(TRUE);
    // Only a default: derived constructors run later and may change it before OnCreate reads it.
    m_nColumnPages = DETAIL_COLUMN_PAGES;
}

CGridTableDetailBase::~CGridTableDetailBase()
{
    delete m_pStock;
    m_pStock = NULL;
}

void CGridTableDetailBase::SetReportDataParam(const ReportDataParam& param)
{
    CKqGridTable::SetReportDataParam(param);
    if (m_pStock != NULL)
        return;
    // A key the stock tables do not hold leaves the table without a stock
    // (it shows and asks for nothing) rather than on some default stock.
    StockEntry* pEntry = FindStockByKeyOrCurrent(&param.key, 0);
    if (pEntry == NULL)
        return;
    // The table's own entry, separate from the one in the stock tables and deleted in the
    // destructor.
    m_pStock = new StockEntry;
    m_pStock->CopyFrom(pEntry);
}

int CGridTableDetailBase::FillDetailRow(int, int, CKqChildFrame*, long, short, long)
{
    return 0;
}

void CGridTableDetailBase::ShowCurPage(int)
{
    ShowPage(GetCurPageRange());
}

void CGridTableDetailBase::ShowPage(GridPageRange* pPage)
{
    if (pPage == NULL || m_pStock == NULL)
        return;
    const int nFirst = pPage->first;
    const int nLast = pPage->last;
    // A range whose last position lies before its first counts as empty, leaving only the heading
    // rows.
    const int nCount = nLast >= nFirst ? nLast - nFirst + 1 : 0;
    SetRowCount(nCount + m_nFixedRows);
    // A focus is set only when there is none yet and a body cell exists to take it.
    if (m_focusCell.row < 0 && nFirst >= 0 && m_nRows > m_nFixedRows && m_nCols > m_nFixedCols)
        SetFocusCell(m_nFixedRows, m_nFixedCols);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    const long lUnit = GetPriceUnit(&m_pStock->m_key);
    const short nDecimals = GetPriceDecimalsOfEntry(m_pStock);
    const long lPrevClose = GetPrevClose();
    const int nColumnPages = m_nColumnPages > 1 ? m_nColumnPages : 1;
    // With two blocks of 30 rows and one heading row, rows 1 to 60 are filled, the second block
    // continuing the first. The loop ends earlier when the range or the grid runs out.
    const int nLastRow = nColumnPages * m_nRowsPerColumnPage;
    for (int r = m_nFixedRows, p = nFirst; r <= nLastRow && p <= nLast && r < m_nRows; r++, p++)
    {
        const bool bFocusRow = r == m_focusCell.row;
        for (int c = 0; c < m_nCols; c++)
            if (CGridCell* pCell = GetCell(r, c))
            {
                // State and texts are cleared first, so a cell FillDetailRow does not write keeps
                // nothing from the previous page.
                pCell->m_dwState = bFocusRow ? DETAIL_FOCUS_STATE : 0;
                pCell->m_strText.Empty();
                pCell->m_strDisplay.Empty();
            }
        FillDetailRow(r, p, pFrame, lUnit, nDecimals, lPrevClose);
    }
    // Widths depend on the texts and can only be fitted once the rows are filled.
    FitColumnWidths();
    Refresh();
}

void CGridTableDetailBase::ClickFixedCell(GridCellPos cell, int nDirection)
{
    if (!IsCellValid(cell.row, cell.col) || VetoHeadingClick(cell))
        return;
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    if (nDirection != -1)
        m_bAscending = nDirection != 0 ? 1 : 0;
    else if (cell.col == m_nSortColumn)
        m_bAscending = m_bAscending ? 0 : 1;
    else
    {
        m_nSortColumn = (short)cell.col;
        m_bAscending = 1;
    }
    Refresh();
    ColumnRecord* pRecord = GetColumnRecord(m_nSortColumn);
    // Derived tables sort by column id, not by index; -1 is passed when the column has no record.
    ShowCurPage(pRecord != NULL ? pRecord->m_wColumnId : -1);
    ::SetCursor(hOld);
}

BOOL CGridTableDetailBase::OnEscapeKey()
{
    if (m_nSortColumn >= 0)
    {
        ClearSort();
        Refresh();
        return TRUE;
    }
    // The next page window becomes active and its page asks its data again.
    CWnd* pMain = AfxGetMainWnd();
    ActivateNextPageFrame(pMain != NULL ? dynamic_cast<CMDIFrameWnd*>(pMain) : NULL);
    // Fetched after the switch, so the window that has just become active is the one reloaded.
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->ReloadPageData();
    return TRUE;
}

int CGridTableDetailBase::ChooseColumnPageCount()
{
    const int nCount = m_nColumnPages;
    CKqChildFrame* pFrame = GetChildFrame();
    if (nCount <= 1 || pFrame == NULL)
        return 1;
    const long lType = pFrame->GetPageType();
    const long lGroup = pFrame->GetPageDefineRef().group;
    // Pages outside any split keep the table's count. The tests below let some split pages keep it
    // too; the rest get one block. A split view of group 21, for example, keeps its blocks only
    // through the style test.
    if (lType != PAGE_TYPE_SPLIT_VIEW && !pFrame->IsSplitFrame())
        return nCount;
    if (lType == PAGE_TYPE_SPLIT_VIEW && lGroup >= 1 && lGroup <= 20)
        return nCount;
    if (lType == PAGE_TYPE_DETAIL_ANY || lType == -1)
        return nCount;
    if (GetDisplaySettings()->TestPageStyle(0x84) != 0)
        return nCount;
    return 1;
}

int CGridTableDetailBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CKqGridCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Chosen here and not in the constructor because the rule looks at the page frame around the
    // table.
    SetColumnPageCount(ChooseColumnPageCount());
    return 0;
}
