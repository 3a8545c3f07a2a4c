// The quote board page view.
#include "chart/views/ViewReport.h"
#include <typeinfo>
#include "base/CommEventRecord.h"
#include "base/DragData.h"
#include "base/StockKey.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/WizardNumbers.h"
#include <stdlib.h>

// Wraps a report table window and treats its grid as the real content: focus, relayed messages and
// the wizard's function keys go to that grid while its window is alive. A board that starts with
// neither a table nor a record kind that has a table slot opens a default report. Wizard choices
// are replayed as VK_RETURN carrying WIZARD_KEY_DATA, and OnKeyDown takes that value in the repeat
// count as the sign of a wizard key. A market-initialisation answer passing through DispatchData
// arms a timer, and OnTimer then reopens the current report.
IMPLEMENT_DYNCREATE(CViewReport, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewReport, CViewCutPage)
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CViewReport::GetDefaultReport(StockInfoRecord& record)
{
    QuickCodeView quick;
    GetQuickCodeView(&quick, 1);
    // The reset comes first so that fields not set below hold their defaults rather than the
    // caller's old values.
    record = StockInfoRecord();
    record.lValue = quick.lKind;
    record.lKindWord = quick.lSelector;
    record.key.wMarketType = (WORD)quick.nThird;
}

void CViewReport::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    UpdateFrameTitle(0);
    if (GetTableBaseWnd() == NULL && GetTableSlotOfKind(m_record.lValue) < 0 && m_hWnd != NULL)
    {
        StockInfoRecord record;
        GetDefaultReport(record);
        ShowRecord(&record);
    }
}

CKqGridTable* CViewReport::GetReportGrid()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    CKqGridTable* pGrid = pTable != NULL && pTable->m_hWnd != NULL ? pTable->GetGridTable() : NULL;
    return pGrid != NULL && pGrid->m_hWnd != NULL && ::IsWindow(pGrid->m_hWnd) ? pGrid : NULL;
}

void CViewReport::FocusContent()
{
    if (CKqGridTable* pGrid = GetReportGrid())
        pGrid->SetFocus();
}

int CViewReport::OnWizardChoice(int nKind, DragDataParam* pChoice)
{
    if (pChoice == NULL || (nKind != 0x1000 && nKind != 0x1001))
        return 0;
    // Only 0x1000 is held to the market class; 0x1001 goes straight on to the Enter key.
    if (nKind == 0x1000 && !IsSameMarketClass(pChoice->key.wMarketType, GetStockInfo()->key.wMarketType))
        return WIZARD_CHOICE_DECLINED;
    return ProcessKey(VK_RETURN, WIZARD_KEY_DATA, 0);
}

LRESULT CViewReport::RelayKeyMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CKqGridTable* pGrid = GetReportGrid();
    return pGrid != NULL ? pGrid->SendMessage(nMessage, wParam, lParam) : 0;
}

CString CViewReport::GetPageTitle()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    return HasReportTable() && pTable != NULL ? pTable->GetTitle() : CString(" ");
}

void CViewReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nRepCnt != WIZARD_KEY_DATA || nFlags != 0)
    {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (GetActiveChildFrame(NULL) == NULL)
        return;
    const CString strText = GetDragData()->szText;
    if (nChar != VK_RETURN || strText.GetLength() != 2)
    {
        CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int n = atoi(strText);
    if (n >= 1 && n <= 6)
    {
        // Typed "03" gives n = 3 and so VK_F1 + 2, which is VK_F3. Text that is not a number gives
        // 0 and ends at the base call below.
        const UINT nKey = VK_F1 + (UINT)(n - 1);
        if (CKqGridTable* pGrid = GetReportGrid())
            pGrid->SendMessage(WM_KEYDOWN, nKey, WIZARD_KEY_DATA);
        else
            CViewCutPage::OnKeyDown(nKey, nRepCnt, nFlags);
        return;
    }
    if (n == 7 || n == 8)
        return;
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
}

namespace {
bool IsMarketInitAnswer(const CommEventRecord* pEvent)
{
    // The length is tested before the packet is read as a WORD, so a shorter answer is never
    // dereferenced.
    return pEvent != NULL && pEvent->lValue == COMM_DATA_COMPLETE && pEvent->pPacket != NULL &&
           pEvent->lReceived >= (long)sizeof(WORD) && *(const WORD*)pEvent->pPacket == ANSWER_MARKET_INIT;
}
} // namespace

int CViewReport::DispatchData(WPARAM wParam, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Setting a running timer again restarts its delay, so a burst of answers leads to one reload
    // after the last of them.
    if (IsMarketInitAnswer(pEvent) && m_hWnd != NULL)
        SetTimer(REPORT_RELOAD_TIMER, REPORT_RELOAD_DELAY_MS, NULL);
    return CViewCutPage::DispatchData(wParam, lParam);
}

bool CViewReport::OnlyHoldsPartsForTable(const CommEventRecord* pParts, int nParts)
{
    // The exact type is compared, so an object of a derived class gets false whatever the parts
    // hold.
    if (typeid(*this) != typeid(CViewReport))
        return false;
    for (int i = 0; i < nParts; i++)
        if (IsMarketInitAnswer(&pParts[i]))
            return false;
    return HoldsEveryPartForTable(pParts, nParts);
}

void CViewReport::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != REPORT_RELOAD_TIMER)
    {
        CViewCutPage::OnTimer(nIDEvent);
        return;
    }
    // Window timers repeat until killed, and one reload is wanted for each arming.
    KillTimer(REPORT_RELOAD_TIMER);
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (!HasReportTable() || pTable == NULL || pTable->GetStockInfo() == NULL)
        return;
    // A copy is passed because the source record belongs to the very table that is about to be
    // reopened.
    StockInfoRecord record = *pTable->GetStockInfo();
    if (pTable->OpenReport(&record, 0, 1))
        pTable->UpdateTitle(-1, -1, 0, 0);
}
