// The picture of the cell a drag carries: a small top-most window that
// shows the dragged heading or stock name and follows the cursor while
// DragCellOut runs its loop.
#include "grid/KqGridCtrl.h"
#include "grid/GridColors.h"
#include "controls/GridDragWnd.h"

BOOL CKqGridCtrl::PaintDraggedCell(CDC* pDC, int nRow, int nColumn, const RECT& rect)
{
    if (pDC == NULL || !IsCellValid(nRow, nColumn))
        return FALSE;
    pDC->FillSolidRect(&rect, GridColor(GRIDCOLOR_BACKGROUND));
    CFont* pOldFont = pDC->SelectObject(GetCellFont(nRow, nColumn));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const int nDragMark = 3;
    const BOOL bDrawn = nRow < m_nFixedRows || nColumn < m_nFixedCols
                            ? DrawFixedCell(pDC, nRow, nColumn, rect, TRUE, nDragMark)
                            : DrawNormalCell(pDC, nRow, nColumn, rect, TRUE, nDragMark);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    return bDrawn;
}

HWND CKqGridCtrl::CreateDragPicture(int nMode, const RECT& rcCell)
{
    DestroyDragPicture();
    GridDragInfo info;
    memset(&info, 0, sizeof(info));
    info.rcWindow = rcCell;
    ::MapWindowPoints(m_hWnd, NULL, (LPPOINT)&info.rcWindow, 2);
    // A heading moves along its row: the cursor keeps to the heading's
    // band. A row's stock may be dropped outside the grid (to the page
    // view): the cursor stays free.
    info.rcBand = info.rcWindow;
    info.pSource = this;
    info.nRow = m_clickedCell.row;
    info.nColumn = m_clickedCell.col;
    info.bNoClip = nMode == 13;
    CGridDragWnd* pPicture = NULL;
    try
    {
        pPicture = new CGridDragWnd;
    }
    catch (CException* e)
    {
        e->Delete();
        return NULL;
    }
    if (!pPicture->Create(info))
    {
        delete pPicture;   // no window: nothing deletes it later
        return NULL;
    }
    m_hDragPicture = pPicture->m_hWnd;
    return m_hDragPicture;
}

void CKqGridCtrl::MoveDragPicture(POINT ptClient, POINT ptPress)
{
    if (m_hDragPicture == NULL || !::IsWindow(m_hDragPicture))
        return;
    RECT rc;
    ::GetWindowRect(m_hDragPicture, &rc);
    POINT pt = ptClient;
    ::ClientToScreen(m_hWnd, &pt);
    UINT nFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Shown once the cursor has left the press point.
    if (!::IsWindowVisible(m_hDragPicture) && (ptClient.x != ptPress.x || ptClient.y != ptPress.y))
        nFlags |= SWP_SHOWWINDOW;
    ::SetWindowPos(m_hDragPicture, NULL, pt.x - (rc.right - rc.left) / 2, pt.y - (rc.bottom - rc.top) / 2, 0, 0,
                   nFlags);
}

void CKqGridCtrl::DestroyDragPicture()
{
    // The window deletes itself and frees the cursor.
    if (m_hDragPicture != NULL && ::IsWindow(m_hDragPicture))
        ::DestroyWindow(m_hDragPicture);
    m_hDragPicture = NULL;
}
