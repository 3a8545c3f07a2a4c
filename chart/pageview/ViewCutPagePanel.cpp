// The page view's right-hand panel: the linked view that shows the side
// information of the page's security.
#include "chart/pageview/ViewCutPage.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "chart/side/CutRMainManager.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"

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
    CCutBase* pPage = pPanel->m_pCurrentPage;
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(pPage);
    if (pManager != NULL)
    {
        // The right dock bar, which would take the type and the security
        // itself, is not part of the page frame yet.
        const BOOL bDockBar = pFrame != NULL && pFrame->m_pRightDockBar != NULL;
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
    pPanel->CWnd::Invalidate(FALSE);
    return 1;
}
