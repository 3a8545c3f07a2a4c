// Dragging the security of a report row out of the grid: the row's fixed
// cell is pressed and the mouse taken away; the page view that takes the
// grid's stocks receives the current stock.
#include "grid/KqGridTable.h"
#include "base/StockEntry.h"
#include <windowsx.h>

namespace {

// The press must lie this far inside the cell.
const int kPressInset = 2;
// The shared report cursors: inside the grid, outside it.
const int kCursorInside = 0;
const int kCursorOutside = 1;

} // namespace

int CKqGridTable::DragStockOut(CPoint point)
{
    if (m_hWnd == NULL)
        return 0;
    const GridCellPos cell = GetCellFromPt(point.x, point.y, TRUE);
    if (!IsCellValid(cell) || cell.row < m_nFixedRows || cell.col >= m_nFixedCols)
        return 0;
    RECT rcCell;
    if (!GetCellRect(cell.row, cell.col, &rcCell))
        return 0;
    ::InflateRect(&rcCell, -kPressInset, -kPressInset);
    if (!::PtInRect(&rcCell, point))
        return 0;

    SetCapture();
    if (m_nAutoScrollTimer != 0)
    {
        KillTimer(m_nAutoScrollTimer);
        m_nAutoScrollTimer = 0;
    }
    RECT rcGrid;
    GetClientRect(&rcGrid);
    int nMoved = 0;
    BOOL bEnd = FALSE;
    while (!bEnd && ::GetCapture() == m_hWnd)
    {
        MSG msg;
        const BOOL bGot = ::GetMessage(&msg, NULL, 0, 0);
        if (bGot == 0)
        {
            // The program ends: the quit message goes back to the main loop.
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (bGot == -1)
            break;
        switch (msg.message)
        {
        case WM_MOUSEMOVE:
            if (msg.hwnd == m_hWnd)
            {
                const POINT pt = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                HCURSOR hCursor = GetReportCursor(::PtInRect(&rcGrid, pt) ? kCursorInside : kCursorOutside);
                if (hCursor != NULL)
                    ::SetCursor(hCursor);
                nMoved = pt.x - point.x;
                break;
            }
            ::DispatchMessage(&msg);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            bEnd = TRUE;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
            {
                bEnd = TRUE;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            break;
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            break;
        }
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (nMoved == 0)
        return 0;
    StockEntry* pStock = GetCurStock();
    if (pStock != NULL && FindLinkedView())
        if (CWnd* pView = GetLinkedViewWindow())
        {
            GridStockDrag drag = {1, this, pStock};
            pView->SendMessage(WM_GRID_STOCK_DROP, (WPARAM)m_hWnd, (LPARAM)&drag);
        }
    return 1;
}
