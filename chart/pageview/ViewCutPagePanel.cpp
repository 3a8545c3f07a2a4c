// The page view's right-hand panel: the linked view that shows the side
// information of the page's security.
#include "chart/pageview/ViewCutPage.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "chart/side/CutRMainManager.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"

namespace {

// Index and non-index securities get different panel pages.
bool SameMarketClass(const StockEntry* pShown, const StockEntry* pStock)
{
    if (pShown == NULL || pStock == NULL)
        return pShown == pStock;
    return IsExchangeIndex(pShown->m_key.wMarketType) == IsExchangeIndex(pStock->m_key.wMarketType);
}

} // namespace

int CViewCutPage::OpenPageInPane(int nPageType, StockEntry* pStock, int, CViewCutPage* pView)
{
    CViewCutPage* pPanel = m_pLinkedView;
    if (pPanel == NULL || pPanel->m_hWnd == NULL)
        return 0;
    CKqChildFrame* pFrame = GetChildFrame();
    CViewCutPage* pPane = pView != NULL ? pView : this;
    if (pFrame != NULL && pPane->m_hWnd != NULL && ::IsChild(pFrame->m_hWnd, pPane->m_hWnd))
        pFrame->m_pRememberedPane = pPane;
    if (pStock == NULL)
        pStock = FindStockByKey(&m_record.key, TRUE);

    if (pPanel->m_pCurrentPage == NULL)
    {
        if (!pPanel->ShowRightPanelPage(pStock) || pPanel->m_pCurrentPage == NULL)
            return 0;
        pPanel->RelayoutPage(-1);
    }
    CDlgToolBarBase* pRightBar =
        pFrame != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarBase, FindDockBar(pFrame->GetDockBarMap(), DOCKBAR_KIND_RIGHT))
                       : NULL;
    CCutBase* pPage = pPanel->m_pCurrentPage;
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pPage);
    if (pManager != NULL)
    {
        // Without the frame's right dock bar the K-line types (4, 5) go as -1.
        const BOOL bDockBar = pRightBar != NULL;
        const int nType = !bDockBar && (nPageType == 4 || nPageType == 5) ? -1 : nPageType;
        if (pManager->GetPanelType() != nType || !SameMarketClass(pManager->GetStock(), pStock))
            pManager->SetPanelType(nType);
        if (pStock != NULL && pManager->CompareStock(pStock) != 0)
            pManager->SetStock(pStock);
    }
    else if (pStock != NULL)
    {
        pPage->SetStock(pStock);
    }
    // The bar learns the page and the market once the panel shows the
    // security: the width it keeps is that of the shown security's class.
    if (pRightBar != NULL && pRightBar->m_hWnd != NULL)
    {
        pRightBar->OnPageChanged(2, nPageType, pStock);
        pRightBar->OnMarketChanged(pStock != NULL ? pStock->m_key.wMarketType : 0);
    }
    pPanel->CWnd::Invalidate(FALSE);
    return 1;
}

void CViewCutPage::OnPageStockChanged(StockEntry* pEntry)
{
    // The panel follows the security of the page beside it.
    if (pEntry == NULL || IsSidePanelView() || m_pLinkedView == NULL || m_pLinkedView->m_hWnd == NULL)
        return;
    OpenPageInPane(GetPageTypeOfCode(NULL), pEntry, 0, this);
}
