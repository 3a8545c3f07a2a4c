// Layout of a page view: its chart page takes the chart rectangle (the
// given rectangle, or the client area less the view's bars when none is
// given), its table window the content rectangle; and the reload of what
// the page shows.
#include "chart/pageview/ViewCutPage.h"
#include "chart/objects/CutBase.h"
#include "grid/KqGridTable.h"
#include "grid/tables/TableBaseWnd.h"

void CViewCutPage::GetChartRect(RECT* pRect)
{
    if (pRect == NULL)
        return;
    CRect rect(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetContentRect(rect);
    *pRect = rect;
}

void CViewCutPage::LayoutPage(RECT rect, int)
{
    if (m_hWnd == NULL)
        return;
    PlaceTitleBar();
    PlaceTabBar();
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable != NULL)
    {
        // A table page: the table fills the content rectangle; it repaints
        // itself when it is resized.
        CRect rcContent;
        GetContentRect(rcContent);
        if (pTable->m_hWnd != NULL)
            pTable->MoveWindow(&rcContent, FALSE);
        AfterLayout();
        return;
    }
    if (m_pCurrentPage == NULL)
        return;
    // The chart page works in logical units; the rectangle is in pixels.
    CRect rcPage(rect);
    if (rcPage.IsRectEmpty())
        GetChartRect(&rcPage);
    if (rcPage.IsRectEmpty())
        return;
    DeviceToLogicalRect(&rcPage);
    m_pCurrentPage->SetRect(&rcPage, this);
    AfterLayout();
    CWnd::Invalidate(FALSE);
}

void CViewCutPage::RelayoutPage(int)
{
    LayoutPage(CRect(0, 0, 0, 0), -1);
}

void CViewCutPage::ReloadData()
{
    CTableBaseWnd* pTable = GetTableBaseWnd();
    if (pTable != NULL && pTable->m_hWnd != NULL && ::IsWindow(pTable->m_hWnd))
    {
        if (CKqGridTable* pGrid = pTable->GetGridTable())
            pGrid->RequestData();
        return;
    }
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->RequestData();
}
