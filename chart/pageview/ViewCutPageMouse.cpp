// The page view's mouse moves go to the chart page after the base view's
// drawn objects. The left button: an unpinned floating indicator window
// closes, a table page's grid takes the press; else the drawn objects of
// the base view first, then the chart page (a K-line page toggles its cross-hair, opens a marked
// bar's item or drags the pressed pane; a splitter is dragged).
#include "chart/pageview/ViewCutPage.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "base/RegisteredMessages.h"
#include "chart/gann/CutGannAnalysis.h"
#include "chart/kline/CutStarField.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/FloatingIndicatorSlot.h"
#include "chart/side/CutRMainManager.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"

void CViewCutPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The floating indicator window goes with any press unless it is pinned.
    if (CFloatingIndicatorSlot::CloseUnpinned())
        RemoveOptions(VIEW_OPTION_FLOATING_INDICATOR, 1);
    // A table page's press is its grid's.
    CTableBaseWnd* pTable = HasReportTable() ? GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    if (pGrid != NULL && pGrid->m_hWnd != NULL)
    {
        pGrid->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    // A view that was not active takes its first press as its activation.
    const int nWasActive = m_nObjectInteraction;
    CKqBaseView::OnLButtonDown(nFlags, point);
    if (!nWasActive)
    {
        m_nObjectInteraction = 1;
        return;
    }
    CPoint logical = point;
    DeviceToLogicalPoint(&logical);
    if (IsSidePanelView() || IsPageKind(2))
    {
        // The side panel's page takes the press first (its title strip, the
        // Hong Kong pages' arrows and cells).
        CCutRMainManager* pManager = IsSidePanelView() ? dynamic_cast<CCutRMainManager*>(GetRightPanelPage()) : NULL;
        if (pManager != NULL && pManager->OnLButtonDown((int)nFlags, POINT{logical.x, logical.y}))
        {
            if (m_hWnd != NULL)
                SetFocus();
            return;
        }
        // A side panel (its page is the panel's) or a page of an analysis
        // unit takes the keyboard when its chart page leaves the press.
        CCutBase* pPage = m_pCurrentPage != NULL ? m_pCurrentPage : GetRightPanelPage();
        if ((pPage == NULL || pPage->TrackDrag((int)nFlags, logical.x, logical.y, 0) == 0) && m_hWnd != NULL)
            SetFocus();
        return;
    }
    if (m_pCurrentPage == NULL)
        return;
    if (GetStateWord() == 0)
        m_pCurrentPage->TrackDrag((int)nFlags, logical.x, logical.y, 0);
}

void CViewCutPage::OnLButtonUp(UINT nFlags, CPoint point)
{
    CKqBaseView::OnLButtonUp(nFlags, point);
    CCutRMainManager* pManager = IsSidePanelView() ? dynamic_cast<CCutRMainManager*>(GetRightPanelPage()) : NULL;
    if (pManager != NULL)
    {
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        pManager->OnLButtonUp((int)nFlags, POINT{logical.x, logical.y});
    }
}

void CViewCutPage::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A side panel's page takes the double click (the broker pages post
    // the broker's number).
    if (CCutRMainManager* pManager = IsSidePanelView() ? dynamic_cast<CCutRMainManager*>(GetRightPanelPage()) : NULL)
    {
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        if (pManager->OnMouseButton((int)nFlags, logical.x, logical.y, 0))
            return;
    }
    // The Gann page's tool takes the double click: its title opens the
    // parameters, a cell or number is selected or marked.
    if (CCutGannAnalysis* pGann = dynamic_cast<CCutGannAnalysis*>(m_pCurrentPage))
    {
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        pGann->OnDoubleClick(logical);
        return;
    }
    // The star field picks the star nearest the point.
    if (CCutStarField* pStars = dynamic_cast<CCutStarField*>(m_pCurrentPage))
    {
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        pStars->OnDoubleClick(logical);
        return;
    }
    if (ShowCursorBarForMaintenance(point))
        return;
    CKqBaseView::OnLButtonDblClk(nFlags, point);
}

BOOL CViewCutPage::ShowCursorBarForMaintenance(CPoint point)
{
    CCutTechAnalysis* pChart = dynamic_cast<CCutTechAnalysis*>(m_pCurrentPage);
    CDlgKLineMaintain* pMaintain = CDlgKLineMaintain::s_pOpen;
    if (pChart == NULL || pMaintain == NULL || pMaintain->m_hWnd == NULL || !pMaintain->IsWindowVisible())
        return FALSE;
    // The cursor bar; without one (the click's first press may have hidden
    // the cross-hair) the bar of the main figure under the click.
    if (pChart->GetCursorBar() < 0)
    {
        CPoint logical = point;
        DeviceToLogicalPoint(&logical);
        CDrawTechKLine* pMain = pChart->GetFigureById(TECH_ID_KLINE);
        const int nBar = pMain != NULL ? pMain->HitBar(logical, true) : -1;
        if (nBar < 0)
            return FALSE;
        pChart->MoveCursor(nBar, -1, NULL);
    }
    pMaintain->SendMessage(g_nMsgCompileData, 0, (LPARAM)pChart);
    return TRUE;
}

void CViewCutPage::OnMouseMove(UINT nFlags, CPoint point)
{
    const CPoint last = m_ptLastMouse;
    CKqBaseView::OnMouseMove(nFlags, point);
    // The chart page follows the mouse (its cursor, labels and tips) while
    // nothing is dragged; a move to the same place is none.
    if (last == point || m_pCurrentPage == NULL || IsSidePanelView() || GetCapture() == this)
        return;
    // The page hears when the mouse leaves the view (its labels go then).
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    CPoint logical = point;
    DeviceToLogicalPoint(&logical);
    m_pCurrentPage->OnMouseMove(0, logical.x, logical.y, (int)nFlags);
}

void CViewCutPage::OnMouseLeave()
{
    // Gone from the view: the page takes it as a move outside its panes.
    m_ptLastMouse.x = m_ptLastMouse.y = -1;
    if (m_pCurrentPage != NULL && !IsSidePanelView())
        m_pCurrentPage->OnMouseMove(0, -1, -1, 0);
}

LRESULT CViewCutPage::OnChartItemEvent(LPARAM lParam)
{
    struct ItemEvent
    {
        long lKind;
        void* pView;
        void* pItem;
    };
    const ItemEvent* pEvent = reinterpret_cast<const ItemEvent*>(lParam);
    if (pEvent == NULL || pEvent->pView != (void*)static_cast<CView*>(this) || pEvent->pItem == NULL || pEvent->lKind < 11 ||
        pEvent->lKind > 13)
        return 0;
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pCurrentPage);
    if (pPage == NULL || m_hWnd == NULL)
        return 0;
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    DeviceToLogicalPoint(&point);
    return pPage->DropItemAt(point.x, point.y, pEvent->lKind, pEvent->pItem);
}
