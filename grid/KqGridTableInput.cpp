// Opening the security of a report row: a double click on a data row, or
// Enter and F5, which the grid turns into a double click with the key flags
// 13 (x 0 for Enter, the key itself for F5); the report's own keys and
// characters, and the linked report container.
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "controls/KqSplitterWnd.h"
#include "controls/PimBaseDialog.h"
#include "controls/PimTabCtrl.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/StockPageOpening.h"
#include "pages/ThemedPopupMenu.h"
#include <string.h>

namespace {

const UINT kKeyFlags = 13;
const UINT kCmdTechnicalAnalysis = 30012;   // 技术分析
const UINT kCmdStockProfile = 30014;        // 个股资料
const UINT kCmdTrading = 28912;             // 交易委托
const long kStockPageType = -1;
const long kQuoteBoardType = 26201;
const int kAutoPageDown = 3;
const LPARAM kCharToFrame = (LPARAM)0xFFFF0000u;

// Whether the window's run-time class, or one of its bases, has the name
// (for classes of the libraries above the grid).
BOOL IsOfClassNamed(CWnd* pWnd, LPCSTR lpszName)
{
    for (CRuntimeClass* pClass = pWnd != NULL ? pWnd->GetRuntimeClass() : NULL; pClass != NULL;
         pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, lpszName) == 0)
            return TRUE;
    return FALSE;
}

// The active page frame when it is a window, else null.
CKqChildFrame* ActiveFrame()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    return pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame : NULL;
}

} // namespace

void CKqGridTable::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const BOOL bKey = nFlags == kKeyFlags;
    if (OpenLinkedReport(FALSE) == 1)
        return;
    if (!bKey)
    {
        // An edge under the cursor: the column or row is fitted.
        if (m_nMouseMode == 6 || m_nMouseMode == 8 || !CanOpenOnDblClk(nFlags, point))
        {
            CKqGridCtrl::OnLButtonDblClk(nFlags, point);
            return;
        }
        const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
        if (IsCellValid(cell) && cell.row < m_nFixedRows)
            return;
    }
    StockEntry* pStock = GetCurStock();
    if (pStock == NULL)
    {
        if (!bKey)
            CKqGridCtrl::OnLButtonDblClk(nFlags, point);
        return;
    }
    CString strFilterMenu;
    GetFilterMenuPath(strFilterMenu);
    if (GetIniInt("选项", "是否优先打开技术分析图", 0, strFilterMenu) != 0)
    {
        if (CKqChildFrame* pFrame = ActiveFrame())
            pFrame->PostMessage(WM_COMMAND, kCmdTechnicalAnalysis, 0);
        return;
    }
    const int nKey = bKey ? (point.x == VK_F5 ? VK_F5 : VK_RETURN) : 0;
    OpenStockFromReport(pStock, this, GetPageView(), nKey);
}

int CKqGridTable::OpenLinkedReport(BOOL bOnlyIfChanged)
{
    if (m_pLinkedReport == NULL || m_pLinkedReport->m_hWnd == NULL)
        return 0;
    StockEntry* pStock = GetCurStock();
    if (pStock == NULL)
        return 0;
    StockInfoRecord record;
    record.lValue = REPORT_BOX_KIND;
    record.lKindWord = REPORT_LINKED_REPORT_FLAGS;
    memcpy(record.szName, pStock->m_key.szCode, sizeof(pStock->m_key.szCode));
    const size_t nCodeChars = 8;
    if (bOnlyIfChanged)
    {
        const StockInfoRecord* pShown = m_pLinkedReport->GetStockInfo();
        if (pShown != NULL && memcmp(pShown->szName, record.szName, nCodeChars) == 0)
            return 0;
    }
    m_pLinkedReport->OpenReport(&record, 0, 1);
    m_pLinkedReport->UpdateTitle(-1, -1, 0, 0);
    return 1;
}

LRESULT CKqGridTable::OfferKeyToParent(UINT& nChar)
{
    CWnd* pParent = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL;
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return 0;
    if (!pParent->IsKindOf(RUNTIME_CLASS(CKqSplitterWnd)) && !pParent->IsKindOf(RUNTIME_CLASS(CPimTabCtrl)) &&
        !pParent->IsKindOf(RUNTIME_CLASS(CPimBaseDialog)) && !IsOfClassNamed(pParent, "CDefRightBase"))
        return 0;
    // The parent reads the key from a message record and may replace it.
    MSG record;
    memset(&record, 0, sizeof(record));
    record.message = WM_KEYDOWN;
    record.wParam = nChar;
    const LRESULT lResult = pParent->SendMessage(g_nMsgParentMsg, (WPARAM)this, (LPARAM)&record);
    if (lResult == 0)
        nChar = (UINT)record.wParam;
    return lResult;
}

void CKqGridTable::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (OfferKeyToParent(nChar) != 0)
        return;
    CKqGridCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    switch (nChar)
    {
    case VK_RETURN:
        SendMessage(WM_LBUTTONDBLCLK, kKeyFlags, 0);
        break;
    case VK_F5:
        SendMessage(WM_LBUTTONDBLCLK, kKeyFlags, VK_F5);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        // Automatic paging on (page down), or off again.
        SetAutoPageMode(m_nAutoPageMode == -1 ? kAutoPageDown : -1);
        break;
    case VK_F3:
    case VK_F4:
    {
        CKqChildFrame* pFrame = CreatePageFrame(kStockPageType, 1, NULL, NULL, NULL);
        CWnd* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
        if (pView != NULL && pView->m_hWnd != NULL)
            pView->SendMessage(WM_KEYDOWN, nChar, 0);
        break;
    }
    case VK_F6:
    {
        // The quote board shows its default content: its first report.
        CKqChildFrame* pFrame = CreatePageFrame(kQuoteBoardType, 1, NULL, NULL, NULL);
        CWnd* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
        if (pView != NULL && pView->m_hWnd != NULL && IsOfClassNamed(pView, "CViewCutPage") &&
            g_pageCommandHooks.pfnResetPageLayout != NULL)
            g_pageCommandHooks.pfnResetPageLayout(pView);
        break;
    }
    case VK_F12:
        if (CKqChildFrame* pFrame = ActiveFrame())
            pFrame->SendMessage(WM_COMMAND, kCmdTrading, 0);
        break;
    default:
        break;
    }
}

void CKqGridTable::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F10)
    {
        if (CKqChildFrame* pFrame = ActiveFrame())
            pFrame->SendMessage(WM_COMMAND, kCmdStockProfile, 0);
        return;
    }
    // Alt+F4 and the other system keys keep their meaning.
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CKqGridTable::OnChar(UINT nChar, UINT, UINT)
{
    if (CKqChildFrame* pFrame = ActiveFrame())
        pFrame->SendMessage(WM_CHAR, nChar, kCharToFrame);
}

void CKqGridTable::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    OnChar(nChar, nRepCnt, nFlags);
}
