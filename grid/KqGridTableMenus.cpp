// The report grid's right-button menus: a click on a heading offers the
// grid's column menu; elsewhere the grid's context menu.
#include "grid/KqGridTable.h"
#include "fw/afxwin.h"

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

void CKqGridTable::ShowContextMenu(int, int, GridCellPos)
{
}
