// The main frame's forwarding operations: each hands its call to the
// active page frame and does nothing without one.
#include "pages/InfoCommandHooks.h"
#include "app/MainFrame.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/WizardViewHooks.h"
#include "base/StockEntry.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/views/ViewRight.h"
#include "info/trees/ViewInfo.h"

void CMainFrame::OnCommSettings()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame != NULL)
        pFrame->OnCommSettings();
}

void CMainFrame::DisconnectAll()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame != NULL)
        pFrame->DisconnectAll();
}

int CMainFrame::QueryLayout(int a, int b, short* pOut, int c, int d, int e, int f)
{
    if (pOut != NULL)
        *pOut = 0;
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    return pFrame != NULL ? pFrame->QueryLayout(a, b, pOut, c, d, e, f) : 0;
}

int CMainFrame::ForwardToCommSink(int a, int b, int c, int)
{
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    return pFrame != NULL ? pFrame->Reconnect(a, b, c) : 0;
}

// The page frame's wizard operations on the page views of the chart
// library, and the formula-management library's loader for the run.
namespace {

CViewCutPage* AsCutPage(CWnd* pView)
{
    return pView != NULL && pView->IsKindOf(RUNTIME_CLASS(CViewCutPage)) ? (CViewCutPage*)pView : NULL;
}

BOOL WizardGetStockRecord(CWnd* pView, StockInfoRecord* pOut)
{
    CViewCutPage* pPage = AsCutPage(pView);
    StockInfoRecord* pRecord = pPage != NULL ? pPage->GetStockInfo() : NULL;
    if (pRecord == NULL || pOut == NULL)
        return FALSE;
    *pOut = *pRecord;
    return TRUE;
}

StockEntry* WizardCurrentStock(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->GetMenuStock() : NULL;
}

void WizardSetStockInfo(CWnd* pView, const StockInfoRecord* pRecord)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage != NULL)
        pPage->SetStockInfo(pRecord);
}

int WizardOpenReport(CWnd* pView, const StockInfoRecord* pRecord, int /*nPageType*/, int /*bRedraw*/)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL && pRecord != NULL ? pPage->ShowReportTable(pRecord) : 0;
}

// A chart page answers 4 (its exact chart kind is the view host's), a table
// page 0.
int WizardChartKind(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL && pPage->IsChartPageKind() ? 4 : 0;
}

int WizardShowStock(CWnd* pView, StockEntry* pEntry)
{
    CViewCutPage* pPage = AsCutPage(pView);
    return pPage != NULL ? pPage->ChangeStock(pEntry, 1, 0, NULL) : 0;
}

void WizardGoBack(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage != NULL)
        pPage->GoBack();
}

void WizardToggleAutoTurn(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage != NULL)
        pPage->SetRefreshTimer(pPage->m_cAutoTurn == 0);
}

// The docked right panel is no page of its own: its page is the view it
// stands beside. A panel opened as a unit's content is a page itself.
CWnd* WizardPageBeside(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage == NULL || !pPage->IsSidePanelView() || pPage->HasOption(RIGHT_VIEW_OWN_CONTENT_OPTION))
        return NULL;
    CViewCutPage* pMain = pPage->GetMainPageView();
    return pMain != pPage ? pMain : NULL;
}

int WizardOpenInfoUrl(CWnd* pView, LPCSTR lpszAddress, int nAddressBar)
{
    CViewInfo* pInfo = DYNAMIC_DOWNCAST(CViewInfo, pView);
    return pInfo != NULL ? pInfo->OpenInfoUrl(lpszAddress != NULL ? lpszAddress : "", nAddressBar) : 0;
}

// A service link's formula goes to technical analysis of the page's
// security, unless the page shows it already (kinds 4 and 5).
void OpenTechAnalysisOfView(CWnd* pView)
{
    CViewCutPage* pPage = AsCutPage(pView);
    if (pPage != NULL && pPage->m_nPageType != 4 && pPage->m_nPageType != 5)
        pPage->OpenTechAnalysisPage(pPage->GetCurrentStockEntry(0));
}

// The code of the security that the page view's host shows: the "%s" of an
// information link, and the security of an express link.
BOOL ViewStockCode(CWnd* pView, CString& strCode)
{
    CViewCutPage* pPage = AsCutPage(pView);
    StockEntry* pEntry = pPage != NULL ? pPage->GetCurrentStockEntry(0) : NULL;
    if (pEntry == NULL)
        return FALSE;
    strCode = pEntry->GetCode();
    return !strCode.IsEmpty();
}

struct WizardHooksInstaller
{
    WizardHooksInstaller()
    {
        g_wizardViewHooks.pfnGetStockRecord = WizardGetStockRecord;
        g_wizardViewHooks.pfnCurrentStock = WizardCurrentStock;
        g_wizardViewHooks.pfnSetStockInfo = WizardSetStockInfo;
        g_wizardViewHooks.pfnOpenReport = WizardOpenReport;
        g_wizardViewHooks.pfnShowStock = WizardShowStock;
        g_wizardViewHooks.pfnChartKind = WizardChartKind;
        g_wizardViewHooks.pfnGoBack = WizardGoBack;
        g_wizardViewHooks.pfnToggleAutoTurn = WizardToggleAutoTurn;
        g_wizardViewHooks.pfnPageBeside = WizardPageBeside;
        g_wizardViewHooks.pfnOpenInfoUrl = WizardOpenInfoUrl;
        g_infoCommandHooks.pfnOpenTechAnalysis = OpenTechAnalysisOfView;
        g_pfnGetViewStockCode = ViewStockCode;
    }
} s_wizardHooksInstaller;

} // namespace
