// The right dock bar's view: a CViewRight made in the bar, linked with the
// page view that asked for the bar, its tab strip following the page.
#include "chart/views/RightBarViewHooks.h"
#include "chart/views/TabRight.h"
#include "chart/views/ViewRight.h"
#include "toolbars/DlgToolBarRight.h"
#include "toolbars/RightTabWnd.h"

namespace {

CViewRight* AsRightView(CWnd* pView)
{
    return pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewRight)) ? (CViewRight*)pView : NULL;
}

CWnd* CreateRightView(CDlgToolBarRight* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return NULL;
    CViewRight* pView = new CViewRight;
    if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pBar, AFX_IDW_PANE_FIRST, NULL))
        return NULL;   // the view went with its window (PostNcDestroy)
    pView->OnInitialUpdate();
    if (CTabRight* pStrip = pView->GetTabRight())
        pStrip->InitTabs(pView, NULL);
    return pView;
}

const StockEntry* ShownStock(CWnd* pView)
{
    CViewRight* pRight = AsRightView(pView);
    return pRight != NULL ? pRight->GetShownStock() : NULL;
}

void DeleteRightView(CWnd* pView)
{
    CViewRight* pRight = AsRightView(pView);
    if (pRight == NULL)
        return;
    pRight->ReleasePages();
    // A view deletes itself when its window goes (PostNcDestroy).
    if (pRight->m_hWnd != NULL && ::IsWindow(pRight->m_hWnd))
        pRight->DestroyWindow();
    else
        delete pRight;
}

void UpdateRightTabs(CWnd* pView, BOOL bIndex, int nPageType, int nMarketType)
{
    CViewRight* pRight = AsRightView(pView);
    CTabRight* pStrip = pRight != NULL ? pRight->GetTabRight() : NULL;
    if (pStrip == NULL)
        return;
    pStrip->UpdateTabs(bIndex, nPageType, (WORD)nMarketType);
    pRight->RelayoutPage(-1);
}

BOOL HideRightPanel(CWnd* pView, UINT nPanelId)
{
    CViewRight* pRight = AsRightView(pView);
    if (pRight == NULL || nPanelId < RIGHT_TAB_FINANCE || nPanelId > RIGHT_TAB_LAST_WINDOW)
        return FALSE;
    pRight->OnPageCommand((int)nPanelId, 0);
    return TRUE;
}

void LinkRightView(CWnd* pPageView, CWnd* pRightView)
{
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pPageView);
    CViewRight* pRight = AsRightView(pRightView);
    if (pPage != NULL && pRight != NULL)
        CViewCutPage::LinkView(pPage, pRight);
}

// A tab of the right panel's sheet-tab strip shows its small figure.
BOOL ShowRightSmallFigure(CWnd* pRightView, UINT nFigureId)
{
    CViewRight* pRight = AsRightView(pRightView);
    return pRight != NULL && pRight->ShowSmallFigure(nFigureId) != 0;
}

} // namespace

void InstallRightBarViewHooks()
{
    g_rightBarViewHooks.pfnCreateView = &CreateRightView;
    g_rightBarViewHooks.pfnGetShownStock = &ShownStock;
    g_rightBarViewHooks.pfnDeleteView = &DeleteRightView;
    g_rightBarViewHooks.pfnUpdateTabs = &UpdateRightTabs;
    g_rightBarViewHooks.pfnHidePanel = &HideRightPanel;
    g_rightBarViewHooks.pfnLinkView = &LinkRightView;
    g_pfnShowRightSmallFigure = &ShowRightSmallFigure;
}
