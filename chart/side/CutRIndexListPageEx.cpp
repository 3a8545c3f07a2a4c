/*
 * Makes the list page's title take presses; a hit counts as handled (1) even when there is no view
 * to send the command to.
 */
#include "chart/side/CutRIndexListPageEx.h"
#include "chart/side/DrawTitle.h"
#include "chart/viewhost/KqView.h"

CCutRIndexListPageEx::CCutRIndexListPageEx(StockEntry* pStock, CKqView* pView) : CCutRIndexListPage(pStock, pView)
{
}

int CCutRIndexListPageEx::OnLButtonDown(int, POINT point)
{
    if (m_pTitle == NULL)
        return 0;
    RECT r = m_pTitle->m_rect;
    r.left -= 10;
    if (!::PtInRect(&r, point))
        return 0;
    if (m_pView != NULL)
        m_pView->OnPageCommand(29856, 0);
    return 1;
}
