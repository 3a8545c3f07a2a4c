// Opening the security of a report row: a double click on a data row, or
// Enter and F5, which the grid turns into a double click with the key flags
// 13 (x 0 for Enter, the key itself for F5); a typed character goes on to
// the page frame's keyboard wizard.
#include "grid/KqGridTable.h"
#include "base/IniFile.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/StockPageOpening.h"
#include "pages/ThemedPopupMenu.h"

namespace {

const UINT kKeyFlags = 13;
const UINT kCmdTechnicalAnalysis = 30012;   // 技术分析

} // namespace

void CKqGridTable::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const BOOL bKey = nFlags == kKeyFlags;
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
        CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
            pFrame->PostMessage(WM_COMMAND, kCmdTechnicalAnalysis, 0);
        return;
    }
    const int nKey = bKey ? (point.x == VK_F5 ? VK_F5 : VK_RETURN) : 0;
    OpenStockFromReport(pStock, this, GetPageView(), nKey);
}

void CKqGridTable::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CKqGridCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar == VK_RETURN)
        SendMessage(WM_LBUTTONDBLCLK, kKeyFlags, 0);
    else if (nChar == VK_F5)
        SendMessage(WM_LBUTTONDBLCLK, kKeyFlags, VK_F5);
}

void CKqGridTable::OnChar(UINT nChar, UINT, UINT)
{
    // The grid has the focus while the user types a code on the board: the
    // character reaches the wizard through the page frame.
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->SendMessage(WM_CHAR, nChar, (LPARAM)0xFFFF0000);
}
