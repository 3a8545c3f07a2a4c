// The report grid's right-button menus: a click on a heading offers the
// grid's column menu; on the rows the menu of the page view that takes the
// grid's stocks, else the grid's context menu. The page view that takes the
// grid's stocks, and the explanation shown over the correlation column.
#include "grid/KqGridTable.h"
#include "grid/ColumnRecord.h"
#include "grid/ReportGridHost.h"
#include "controls/KqDataTip.h"
#include "fw/afxwin.h"
#include "fw/Menu.h"
#include "pages/ThemedPopupMenu.h"
#include <string.h>

namespace {

const UINT kMenuOfEmptyGrid = 31906;
const UINT kDetailGridMenu = 26017;
const char kCorrelationTitle[] = "提示";
const char kCorrelationText[] = "相关系数是价格走势之间相关程度的指标，取值范围为-1至1之间，\r\n"
                                "该指标接近1表示价格同向变动，反之接近-1表示反向变动。";

BOOL IsOfClassNamed(const CObject* pObject, LPCSTR lpszName)
{
    for (CRuntimeClass* pClass = pObject != NULL ? pObject->GetRuntimeClass() : NULL; pClass != NULL;
         pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, lpszName) == 0)
            return TRUE;
    return FALSE;
}

} // namespace

// --- The page view that takes the grid's stocks ---------------------------------------------

CWnd* CKqGridTable::GetLinkedViewWindow() const
{
    return m_pLinkedView != NULL && m_pLinkedView->m_hWnd != NULL && ::IsWindow(m_pLinkedView->m_hWnd)
               ? m_pLinkedView
               : NULL;
}

ReportGridHost* CKqGridTable::GetLinkedViewHost() const
{
    return dynamic_cast<ReportGridHost*>(GetLinkedViewWindow());
}

BOOL CKqGridTable::FindLinkedView()
{
    if (CWnd* pLinked = GetLinkedViewWindow())
    {
        ReportGridHost* pHost = dynamic_cast<ReportGridHost*>(pLinked);
        return pHost == NULL || pHost->TakesGridStocks(this);
    }
    // The first page view among the ancestors that takes the stocks.
    for (CWnd* pWnd = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL; pWnd != NULL;
         pWnd = CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)))
    {
        if (!IsOfClassNamed(pWnd, "CViewCutPage"))
            continue;
        ReportGridHost* pHost = dynamic_cast<ReportGridHost*>(pWnd);
        if (pHost == NULL || pHost->TakesGridStocks(this))
        {
            m_pLinkedView = pWnd;
            return TRUE;
        }
    }
    return FALSE;
}

// --- Menus -----------------------------------------------------------------------------------------

void CKqGridTable::OnRButtonUp(UINT, CPoint point)
{
    if (CView* pView = DYNAMIC_DOWNCAST(CView, GetPageView()))
        ActivateInFrame(pView);
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (IsCellValid(cell) && cell.row < m_nFixedRows)
    {
        m_nMenuColumn = (short)cell.col;
        ShowColumnMenu(GetItemText(cell.row, cell.col), point.x, point.y);
        return;
    }
    // The page view that takes the grid's stocks shows its own menu.
    if (FindLinkedView())
    {
        if (ReportGridHost* pHost = GetLinkedViewHost())
        {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            pHost->BuildContextMenu(m_nRows > m_nFixedRows ? 0 : kMenuOfEmptyGrid, cursor.x, cursor.y);
        }
        return;
    }
    ShowContextMenu(point.x, point.y, cell);
}

void CKqGridTable::OnContextMenu(CWnd*, CPoint point)
{
    // The keyboard's menu key gives (-1, -1): the focus cell stands for it.
    if (point.x == -1 && point.y == -1)
    {
        RECT rc;
        point = CPoint(0, 0);
        if (GetCellRect(m_focusCell.row, m_focusCell.col, &rc))
            point = CPoint(rc.left + 1, rc.top + 1);
    }
    else
        ScreenToClient(&point);
    OnRButtonUp(0, point);
}

void CKqGridTable::ShowColumnMenu(LPCSTR, int, int)
{
}

void CKqGridTable::ShowContextMenu(int x, int y, GridCellPos)
{
    if (IsOfClassNamed(this, "CGridTableDetailBase"))
    {
        // The single-stock detail tables' menu, when the program has one.
        CMenu menu;
        CMenu* pPopup = menu.LoadMenu(kDetailGridMenu) ? menu.GetSubMenu(0) : NULL;
        if (pPopup != NULL)
        {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            TrackThemedPopupMenu(this, pPopup, cursor.x, cursor.y, THEMED_MENU_DELIVER);
        }
        return;
    }
    // A grid of a right-panel table inside a page view: the view's security
    // menu.
    CWnd* pParent = m_hWnd != NULL ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : NULL;
    if (pParent == NULL || !IsOfClassNamed(pParent, "CDefRightBase"))
        return;
    if (ReportGridHost* pHost = dynamic_cast<ReportGridHost*>(GetPageView()))
    {
        CPoint point(x, y);
        ClientToScreen(&point);
        pHost->BuildStockMenu(0, point.x, point.y, NULL);
    }
}

// --- The correlation column's explanation -------------------------------------------------------------

void CKqGridTable::OnMouseMove(UINT nFlags, CPoint point)
{
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    const ColumnRecord* pRecord = IsCellValid(cell) && cell.row < m_nFixedRows ? GetColumnRecord(cell.col) : NULL;
    if (pRecord != NULL && pRecord->m_wColumnId == REPORT_CORRELATION_COLUMN)
    {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        CPoint screen(point);
        ClientToScreen(&screen);
        ShowDataTipText(screen.x, screen.y, kCorrelationTitle, kCorrelationText, 0, this, FALSE);
    }
    CKqGridCtrl::OnMouseMove(nFlags, point);
}
