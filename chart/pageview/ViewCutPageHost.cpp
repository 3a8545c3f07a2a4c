// What the page's report table windows ask of the page view, and the
// opening of a record as a page of a type.
#include "chart/pageview/ViewCutPage.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageViewClasses.h"
#include "fw/afxres.h"

namespace {

// The page view a page frame lends: its active view, else its first pane.
CViewCutPage* PageViewOfFrame(CKqChildFrame* pFrame)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return NULL;
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
    if (pView == NULL)
        pView = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    return pView;
}

} // namespace

// --- Opening a record as a page ---------------------------------------------------------------

CViewCutPage* CViewCutPage::FindPageTypeView(int nPageType)
{
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(nPageType);
    const CRuntimeClass* pClass = pTemplate != NULL ? pTemplate->m_pViewClass : NULL;
    if (pClass != NULL && m_hWnd != NULL && IsViewClassNamed(GetRuntimeClass(), pClass->m_lpszClassName))
        return this;
    return PageViewOfFrame(CreatePageFrame(nPageType, 1, NULL, NULL, NULL));
}

int CViewCutPage::OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int bReload)
{
    if (pInfo == NULL)
        return 0;
    if (nPageType == 0)
        nPageType = PAGE_TYPE_QUOTE_BOARD;
    // The record may belong to a view that the switch rewrites.
    StockInfoRecord record;
    record.CopyFrom(pInfo);
    CViewCutPage* pView = FindPageTypeView(nPageType);
    if (pView == NULL)
        return 0;
    pView->SwitchPage(&record, 1, 1, 0, 0);
    pView->LayoutPage(CRect(0, 0, 0, 0), -1);
    if (bReload)
        pView->ReloadData();
    return 1;
}

// --- ReportTabHost -------------------------------------------------------------------------------

CStringArray* CViewCutPage::GetSavedTabLines(int* pnIndex)
{
    if (pnIndex != NULL)
        *pnIndex = -1;
    return NULL;
}

BOOL CViewCutPage::IsCompactTableLayout()
{
    return HasOptionBits(VIEW_OPTION_OWN_TABLES) != 0;
}

BOOL CViewCutPage::IsEmbeddedTableView()
{
    return IsEmbeddedView() != 0;
}

StockInfoRecord* CViewCutPage::GetHostStockInfo()
{
    return GetStockInfo();
}

CWnd* CViewCutPage::GetTitleWidget()
{
    return GetSuperTitle();
}

int CViewCutPage::OnTableNotify(int nValue)
{
    if (GetChildFrame() == NULL)
        return 0;
    return OpenPageInPane(GetPageTypeOfCode(NULL), NULL, nValue, this);
}
