// The comparison tabs of the advanced information page.
#include "info/advanced/ViewFinancialTable.h"
#include "info/advanced/TableFinanceAnalyse.h"
#include "info/advanced/TableFinancialBlocks.h"
#include "info/advanced/TableSameVocation.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "grid/ReportDataParam.h"
#include "pages/PageFrames.h"

IMPLEMENT_DYNCREATE(CViewFinancialTable, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewFinancialTable, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_nMsgCompileDragData, OnCompileDragData)
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
END_MESSAGE_MAP()

CViewFinancialTable::CViewFinancialTable() : m_pGrid(NULL) {}

CViewFinancialTable::~CViewFinancialTable()
{
    // A grid with a window deletes itself when its window goes.
    if (m_pGrid != NULL && m_pGrid->m_hWnd == NULL)
        delete m_pGrid;
}

int CViewFinancialTable::OnCreate(LPCREATESTRUCT lpcs)
{
    return CViewCutPage::OnCreate(lpcs) == -1 ? -1 : 0;
}

// The grid goes before the base class handles the message, while this page is still a complete
// owner for it.
void CViewFinancialTable::OnDestroy()
{
    if (m_pGrid != NULL)
    {
        // The grid deletes itself with its window.
        if (m_pGrid->m_hWnd != NULL)
            m_pGrid->DestroyWindow();
        else
            delete m_pGrid;
        // Cleared so that neither the destructor nor a late layout or reload touches the deleted
        // grid.
        m_pGrid = NULL;
    }
    CViewCutPage::OnDestroy();
}

// Makes the grid once: the box id is read on the first call, and changing it later does not change
// the kind of grid. After a failure m_pGrid is NULL again, so the next page switch tries anew.
BOOL CViewFinancialTable::MakeGrid()
{
    if (m_pGrid != NULL)
        return TRUE;
    switch (m_nBoxId)
    {
    case FINTABLE_SAME_TRADE:
        m_pGrid = new CTableSameVocation;
        m_pGrid->SetTableTitle("[同业对比]");
        break;
    case FINTABLE_BLOCKS:
        m_pGrid = new CTableFinancialBlocks;
        m_pGrid->SetTableTitle("[板块对比]");
        break;
    case FINTABLE_CHART:
        m_pGrid = new CTableFinanceAnalyse;
        m_pGrid->SetTableTitle("[图表分析]");
        break;
    default:
        m_pGrid = new CInfoModuleBaseTable;
        break;
    }
    // The owner is set before the window is made, so that messages arriving during creation
    // already find it.
    m_pGrid->SetOwnerPage(this);
    // The grid starts with no size; LayoutPage gives it its place and shows it.
    if (!m_pGrid->Create(CRect(0, 0, 0, 0), this, (UINT)m_nBoxId, FINTABLE_GRID_STYLE))
    {
        delete m_pGrid;
        m_pGrid = NULL;
        return FALSE;
    }
    return TRUE;
}

short CViewFinancialTable::SwitchPage(StockInfoRecord* pInfo, int, int, int, int)
{
    // The grid is the page: the host keeps the record and shows no chart.
    if (pInfo != NULL)
        SetStockInfo(pInfo);
    // Without a window the record is still kept, so a later switch can use it.
    if (m_hWnd == NULL || !MakeGrid())
        return 0;
    ReportDataParam param;
    // The bytes are taken from the start of the record, so ReportDataParam must match the record's
    // leading fields and must not be larger than it.
    memcpy(&param, &m_record, sizeof(param));
    m_pGrid->SetReportDataParam(param);
    // Fewer than two columns is taken as a grid not set up yet; it gets one fixed row and one
    // column before the settings are applied.
    if (m_pGrid->GetColumnCount() < 2)
    {
        GridInitInfo info;
        info.dwFlags = GRIDINIT_COLUMNS;
        info.nRows = 1;
        info.nColumns = 1;
        info.nFixedRows = 1;
        info.nUnused1 = 3;
        info.nUnused2 = 0;
        m_pGrid->InitGrid(&info);
    }
    const int nChange = m_pGrid->OnSettingsChanged(&param);
    if (nChange != 0 && nChange != 3)
        m_pGrid->UpdateScrollBars();
    RelayoutPage(0);
    return 0;
}

// The high word of nFlags decides whether the key is stored, the low word whether data is
// reloaded. 1 does both, 65536 only switches the page, and 65537 reloads but keeps the old key.
int CViewFinancialTable::ChangeStock(StockEntry* pEntry, int nFlags, int, CPtrArray*)
{
    if (pEntry == NULL)
        return 0;
    if (nFlags < 0x10000)
        m_record.key = pEntry->m_key;
    // SwitchPage passes the record to SetStockInfo, so a copy keeps the source apart from
    // m_record.
    StockInfoRecord record = m_record;
    SwitchPage(&record, 1, 1, 0, 0);
    if (LOWORD(nFlags) != 0)
        ReloadData();
    return 1;
}

void CViewFinancialTable::RefreshPage()
{
    CViewCutPage::RefreshPage();
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
    {
        m_pGrid->UpdateScrollBars();
        m_pGrid->Invalidate(FALSE);
    }
}

void CViewFinancialTable::ReloadData()
{
    if (m_pGrid == NULL)
    {
        CViewCutPage::ReloadData();
        return;
    }
    // The tables build no request: asking them sends nothing.
    m_pGrid->RequestData(-1, -1, 0, 0);
}

// The rectangle passed in is ignored; the page's own content rectangle is used. Nothing is done
// until both windows exist.
void CViewFinancialTable::LayoutPage(RECT, int)
{
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL || m_hWnd == NULL)
        return;
    CRect rc;
    GetContentRect(rc);
    // Moved without repainting, because the column width may still change; the Invalidate at the
    // end paints once.
    m_pGrid->MoveWindow(&rc, FALSE);
    // The first column takes its content's width, within the page less 20.
    if (m_pGrid->GetColumnCount() > 0 && rc.Width() > 20)
    {
        m_pGrid->FitColumnToContent(0, 0, 8, TRUE);
        // In a page 300 wide a first column fitted to 350 is cut back to 280. Pages of 20 or less
        // skip this, as the limit would be zero or negative.
        if (m_pGrid->GetColumnWidth(0) > rc.Width() - 20)
            m_pGrid->SetColumnWidth(0, rc.Width() - 20);
    }
    m_pGrid->ShowWindow(SW_SHOW);
    m_pGrid->Invalidate(FALSE);
}

void CViewFinancialTable::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    RelayoutPage(0);
}

void CViewFinancialTable::BuildContextMenu(UINT nKind, int x, int y)
{
    CViewCutPage::BuildContextMenu(nKind, x, y);
}

// The drag data is compiled by the grid, and its answer is returned unchanged; 0 means there is no
// grid window to ask.
LRESULT CViewFinancialTable::OnCompileDragData(WPARAM wParam, LPARAM lParam)
{
    if (m_pGrid == NULL || m_pGrid->m_hWnd == NULL)
        return 0;
    return m_pGrid->SendMessage(g_nMsgCompileDragData, wParam, lParam);
}

LRESULT CViewFinancialTable::OnInfoModuleOperate(WPARAM, LPARAM)
{
    return -1;
}
