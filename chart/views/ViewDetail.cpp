// The detail table page view.
#include "chart/views/ViewDetail.h"
#include "base/DragData.h"
#include "base/DragDataParam.h"
#include "base/StockEntry.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/StockOfKey.h"
#include "pages/PageFrames.h"
#include "toolbars/SuperTitle.h"
#include <stdlib.h>

// Shows one security's report in a table window, with the record m_record saying which report and
// which security. A change of security, from ChangeStock or from a typed key, goes through
// OpenDetailOf, which swaps the key and reopens the report. Wizard choices take a detour:
// OnWizardChoice checks the market class and sends Enter to OnKeyDown, which reads the choice
// again from the drag data.
IMPLEMENT_DYNCREATE(CViewDetail, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewDetail, CViewCutPage)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CViewDetail::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    SetScrollSize(100, 100, 1);
}

void CViewDetail::OnDraw(CDC*)
{
}

CWnd* CViewDetail::GetSuperTitle()
{
    if (m_pTitleBar == NULL && m_hWnd != NULL)
    {
        CSuperTitle* pTitle = new CSuperTitle(this, IDD_SUPER_TITLE, SUPERTITLE_FULL_WIDTH);
        if (pTitle->m_hWnd == NULL)
        {
            // m_pTitleBar is still null here, so the next request tries again.
            delete pTitle;
            return NULL;
        }
        m_pTitleBar = pTitle;
    }
    return m_pTitleBar != NULL && m_pTitleBar->m_hWnd != NULL ? m_pTitleBar : NULL;
}

CKqGridTable* CViewDetail::GetDetailGrid()
{
    CTableBaseWnd* pTable = HasReportTable() ? GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL && pTable->m_hWnd != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL && ::IsWindow(pGrid->m_hWnd) ? pGrid : NULL;
}

void CViewDetail::SetStockInfo(const StockInfoRecord* pRecord)
{
    CViewCutPage::SetStockInfo(pRecord);
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable != NULL && pTable->m_hWnd != NULL)
        pTable->OpenReport(&m_record, 0, 1);
}

int CViewDetail::OpenDetailOf(const StockKey& key)
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable == NULL || pTable->m_hWnd == NULL)
        return 0;
    // The table's current parameters come first and the key after them: the report kind is kept,
    // and the copy cannot overwrite the new key.
    if (const StockInfoRecord* pParam = pTable->GetReportDataParam())
        m_record = *pParam;
    m_record.key = key;
    pTable->OpenReport(&m_record, 0, 1);
    pTable->RecalcLayout();
    return 1;
}

int CViewDetail::ChangeStock(StockEntry* pEntry, int nFlags, int, CPtrArray*)
{
    if (pEntry == NULL || !OpenDetailOf(pEntry->m_key))
        return 0;
    if ((nFlags & 0xFFFF) != 0)
        GetTableBaseWnd()->UpdateTitle(-1, -1, 0, 0);
    return 1;
}

int CViewDetail::OnWizardChoice(int nKind, DragDataParam* pChoice)
{
    if (nKind != 0x1000 || pChoice == NULL)
        return 0;
    // The top four bits are the market class: 0x1100 and 0x1200 both give 0x1000 and match.
    if ((pChoice->key.wMarketType & 0xF000) != (m_record.key.wMarketType & 0xF000))
        return WIZARD_CHOICE_DECLINED;
    SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
    return 1;
}

void CViewDetail::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nRepCnt != WIZARD_KEY_DATA || nFlags != 0)
    {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (GetActiveChildFrame(NULL) == NULL || m_record.key.wMarketType == 0)
        return;
    const DragDataParam* pData = GetDragData();
    const CString strText = pData != NULL ? CString(pData->szText) : CString();
    // One or two characters are a command number, not a security code, so they never reach the
    // lookup below.
    if (strText.GetLength() == 1 || strText.GetLength() == 2 || nChar == VK_F10)
    {
        const int n = atoi(strText);
        CKqGridTable* pGrid = GetDetailGrid();
        // "03" gives n = 3 and VK_F3, "05" gives VK_F5; "3" or "12" goes to the base.
        if (strText.GetLength() == 2 && pGrid != NULL && n >= 3 && n <= 5)
            pGrid->SendMessage(WM_KEYDOWN, VK_F3 + (UINT)(n - 3), WIZARD_KEY_DATA);
        else
            CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // A typed security: the same detail for it.
    StockEntry* pEntry = pData != NULL ? FindStockByKeyOrCurrent(&pData->key, 0) : NULL;
    if (pEntry != NULL)
        OpenDetailOf(pEntry->m_key);
}
