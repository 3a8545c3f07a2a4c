// Pages the page view opens for a security: a record in the view of a page
// type, the pages named by box captions, the trend pages of the trend
// commands; the chart page's notifications and the print title.
#include "chart/pageview/ViewCutPage.h"
#include "chart/kline/KLinePeriods.h"
#include "chart/dataedit/DlgKLineMaintain.h"
#include "pages/exrights/DlgExRightsList.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/FigureMenuRecord.h"
#include "chart/viewhost/PageFactory.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "formula/IndicatorCombinations.h"
#include "fw/WinApp.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"
#include "pages/BoxCaptions.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "pages/ViewCommandParam.h"

namespace {

enum : DWORD
{
    TREND_STYLE_TICKS = 0x200000,     // the trend page shows a tick chart (29937-29947)
    TREND_STYLE_TICK_TREND = 0x400000, // the tick-by-tick trend of command 30038
    DISPLAY_OPTION_PAGE_FLAG = 0x80,   // toggled by notification 28741 / 128
};

const int NOTIFY_NOTHING = -1;
const int NOTIFY_FIGURE = 28741;
const LPARAM NOTIFY_OBJECT_INDICATORS = 32; // with 28741: the common indicators
const int NOTIFY_TIP = 30010;

// Set while OpenPageForStock shows a record: a view of that page type's
// frame asked again shows it in place.
int s_nOpeningDepth = 0;

CViewCutPage* MainPageViewOf(CKqChildFrame* pFrame)
{
    if (pFrame == NULL)
        return NULL;
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetActivePageView());
    if (pView == NULL)
        pView = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    return pView;
}

} // namespace

int CViewCutPage::ReadIndicatorSetting(CString strSection, CString strKey, CPtrArray* pGroups)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pGroups == NULL)
        return 0;
    ParseIndicatorCombination(pApp->GetProfileString(strSection, strKey, ""), *pGroups);
    return (int)pGroups->GetSize();
}

CViewCutPage* CViewCutPage::GetMainPageView()
{
    if (IsSidePanelView() && m_pLinkedView != NULL && m_pLinkedView->m_hWnd != NULL)
        return m_pLinkedView;
    return this;
}

// ---- the index pages from another page ----

// The quote board, and any view under a page style with bit 4, leaves the
// index ranking commands to the quote page frame (page type -1, an open one
// or a new one) when that is another frame: its page view opens the index
// page there and becomes the active page.
int CViewCutPage::PassIndexRanking(UINT nCommand)
{
    CPublicData* pData = GetDisplaySettings();
    if (!HasReportTable() && (pData == NULL || pData->TestPageStyle(4) == 0))
        return 0;
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    if (pFrame == NULL || pFrame == GetChildFrame())
        return 0;
    CViewCutPage* pView = MainPageViewOf(pFrame);
    if (pView == NULL || pView == this || pView->HasReportTable())
        return 0;
    // A quote page without a security of its own (a new one) first takes
    // the board's chosen row, which its side panel then shows.
    StockEntry* pChosen = HasReportTable() ? GetBoxStock(NULL) : NULL;
    if (pChosen != NULL && pView->GetBoxStock(NULL) == NULL)
        pView->ShowTrendPage(pChosen, 30013, pFrame);
    pView->OnIndexRanking(nCommand);
    pFrame->SetActiveView(pView, TRUE);
    return 1;
}

// ---- a record in the view of a page type ----

int CViewCutPage::OpenPageForStock(StockInfoRecord* pRecord, int nPageType, int bReload)
{
    if (pRecord == NULL)
        return 0;
    if (nPageType == 0)
        nPageType = 26201;
    const char* pszClass = nPageType == 26201 ? "CViewReport" : nPageType == 26023 ? "CViewDetail" : NULL;
    // A page type whose view is no page view yet (a placeholder) cannot
    // take the record: this view shows it, as its tables do.
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(nPageType);
    const BOOL bPageViewType = pTemplate != NULL && pTemplate->m_pViewClass != NULL &&
                               pTemplate->m_pViewClass->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage));
    CViewCutPage* pView = NULL;
    if (s_nOpeningDepth > 0 || !bPageViewType || (pszClass != NULL && IsViewClassNamed(GetRuntimeClass(), pszClass)))
        pView = this;
    else
        pView = MainPageViewOf(CreatePageFrame(nPageType, 1, NULL, NULL, NULL));
    if (pView == NULL)
        return 0;
    StockInfoRecord record;
    record.CopyFrom(pRecord);
    s_nOpeningDepth++;
    if (s_nOpeningDepth > 1 && GetTableSlotOfKind(record.lValue) >= 0)
    {
        // Asked again from the record's own table road: shown here.
        pView->m_record.CopyFrom(&record);
        pView->ShowTable(&record);
    }
    else
        pView->ShowRecord(&record);
    s_nOpeningDepth--;
    pView->RelayoutPage(-1);
    if (bReload)
        pView->ReloadData();
    return 1;
}

int CViewCutPage::OpenPageWithRecord(StockInfoRecord* pRecord, int nPageType, int bReload)
{
    return OpenPageOfType(pRecord, nPageType == 0 ? 26023 : nPageType, bReload);
}

int CViewCutPage::OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int bReload)
{
    return OpenPageForStock(pInfo, nPageType, bReload);
}

// ---- box pages ----

StockEntry* CViewCutPage::GetBoxStock(StockEntry* pEntry)
{
    // On the quote board the current security is the board's chosen row.
    if (pEntry == NULL)
        pEntry = HasReportTable() ? GetMenuStock() : FindStockByKey(&m_record.key, FALSE);
    if (pEntry == NULL || pEntry->IsBlank())
        return NULL;
    char sz[7];
    if (strcmp(StockCodeText(pEntry->m_key, sz), "000001") == 0 && pEntry->GetName().IsEmpty())
        return NULL;
    return pEntry;
}

int CViewCutPage::FindBoxPage(UINT nCommand, StockEntry* pEntry, CKqChildFrame** ppFrame)
{
    *ppFrame = NULL;
    CPublicData* pData = GetDisplaySettings();
    CString strCaption;
    if (pEntry == NULL ||
        !GetBoxCaption(pEntry->m_key.wMarketType, nCommand, pData != NULL ? pData->TestPageStyle(7) : 0, strCaption))
        return 0;
    CKqChildFrame* pFrame = NULL;
    if (!OpenPageByName(strCaption, &pFrame) || pFrame == NULL)
    {
        CString strText;
        strText.Format("页面文件 [%s] 不存在,请重新建立！", (LPCSTR)strCaption);
        g_pfnViewPrompt(strText);
        return -1;
    }
    *ppFrame = pFrame;
    return 1;
}

int CViewCutPage::OpenTechAnalysisPage(StockEntry* pEntry)
{
    pEntry = GetBoxStock(pEntry);
    if (pEntry == NULL)
        return 0;
    CKqChildFrame* pFrame = NULL;
    const int nFound = FindBoxPage(30012, pEntry, &pFrame);
    if (nFound < 0)
        return 0;
    CViewCutPage* pTarget = nFound > 0 ? MainPageViewOf(pFrame) : GetMainPageView();
    if (pTarget == NULL)
        return 0;
    if (pFrame == NULL)
        pFrame = pTarget->GetChildFrame();
    const DWORD F = (DWORD)pTarget->m_record.lKindWord;
    StockInfoRecord record = pTarget->m_record;
    record.lValue = GetIndexKind(&pEntry->m_key) != 96 ? 36 : 105;   // an index: 36
    record.lKindWord = (long)((F & 0xFF00FF00u) | 6 | 0x30000);
    record.key = pEntry->m_key;
    pTarget->ShowRecord(&record);
    pTarget->RelayoutPage(-1);
    // The bars are asked for over the laid-out page, with the side panel's
    // requests in the same cycle.
    pTarget->ReloadData();
    if (pFrame != NULL)
        pFrame->SetActiveView(pTarget, TRUE);
    return 1;
}

void CViewCutPage::OnTechAnalysisBox()
{
    OpenTechAnalysisPage(NULL);
}

void CViewCutPage::OnTrendBox()
{
    StockEntry* pEntry = GetBoxStock(NULL);
    if (pEntry == NULL)
        return;
    CKqChildFrame* pFrame = NULL;
    if (FindBoxPage(30013, pEntry, &pFrame) < 0)
        return;
    ShowTrendPage(pEntry, 30013, pFrame);
}

int CViewCutPage::ShowStockTrend(StockEntry* pEntry, UINT, CKqChildFrame*)
{
    if (pEntry == NULL)
        return 0;
    CKqChildFrame* pFrame = NULL;
    if (FindBoxPage(30013, pEntry, &pFrame) < 0)
        return 0;
    return ShowTrendPage(pEntry, 30013, pFrame);
}

int CViewCutPage::ShowStockTech(StockEntry* pEntry)
{
    return pEntry != NULL ? OpenTechAnalysisPage(pEntry) : 0;
}

int CViewCutPage::OpenCompanyDataPage(StockEntry* pEntry)
{
    CKqChildFrame* pFrame = NULL;
    if (pEntry == NULL || pEntry->IsBlank() || FindBoxPage(30014, pEntry, &pFrame) <= 0)
        return 0;
    CViewCutPage* pView = MainPageViewOf(pFrame);
    if (pView == NULL)
        return 0;
    pView->ChangeStock(pEntry, 1, 0, NULL);
    pFrame->SetActiveView(pView, TRUE);
    return 1;
}

// ---- trend pages ----

BOOL CViewCutPage::GetTrendCommandRecord(UINT nCommand, const StockKey& key, StockInfoRecord& record)
{
    const DWORD F = (DWORD)record.lKindWord;
    record.key = key;
    if (nCommand == 30024)
    {
        record.lValue = 114;
        record.lKindWord = (long)(F & 0xFF00FF00u);
        if (IsExchangeIndex(key.wMarketType) || (key.wMarketType & 0xF000) != 0x1000)
        {
            // The star field shows shares: an index or another market gives
            // way to the security "000001".
            StockEntry* pShare = FindStock("000001", 0x1100, TEXT_SEARCH_CODE, FALSE);
            if (pShare == NULL)
                pShare = FindStock("000001", 0, TEXT_SEARCH_CODE, FALSE);
            if (pShare != NULL)
                record.key = pShare->m_key;
        }
        return TRUE;
    }
    if (nCommand >= 30074 && nCommand <= 30079)
    {
        record.lValue = 116;
        record.lKindWord = (long)((F & 0xFF000000u) | (nCommand - 29962));
        return TRUE;
    }
    if (nCommand >= 29937 && nCommand <= 29947)
        record.lValue = 115;
    else if (nCommand == 30038 || nCommand == 30013 || nCommand == 29858)
    {
        record.lValue = GetIndexKindOfStock(&key);
        if (nCommand == 30038 && record.lValue == 96)
            record.lValue = 113;
    }
    else
        return FALSE;
    record.lKindWord = (long)((F & 0xFF00FF00u) | 48);
    return TRUE;
}

int CViewCutPage::ShowTrendPage(StockEntry* pEntry, UINT nCommand, CKqChildFrame* pTarget)
{
    CViewCutPage* pMain = GetMainPageView();
    if (pMain != this)
        return pMain->ShowTrendPage(pEntry, nCommand, pTarget);
    if (pEntry == NULL)
        pEntry = GetBoxStock(NULL);
    if (pEntry == NULL)
        return 0;
    // Opening the target makes it the active frame: asked before.
    CKqChildFrame* pActive = GetActiveChildFrame();
    if (pTarget == NULL)
        pTarget = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    if (pTarget == NULL)
        return 0;
    CViewCutPage* pView = pTarget == GetChildFrame() ? this : MainPageViewOf(pTarget);
    if (pView == NULL)
        return 0;
    StockInfoRecord record = (pTarget == pActive ? this : pView)->m_record;
    if (!GetTrendCommandRecord(nCommand, pEntry->m_key, record))
        return 0;
    pView->ShowRecord(&record);
    CCutBase* pTrend = pView->m_pTrendPage;
    if ((record.lValue == 96 || record.lValue == 113) && pTrend != NULL)
    {
        if (nCommand >= 29937 && nCommand <= 29947)
        {
            pTrend->AddStyle(TREND_STYLE_TICKS);
            pTrend->OnPageCommand(nCommand);
            pTrend->RemoveStyle(TREND_STYLE_TICK_TREND);
        }
        else if (nCommand == 29858)
        {
            pTrend->OnPageCommand(nCommand);
            pTrend->RemoveStyle(TREND_STYLE_TICK_TREND);
        }
        else if (nCommand == 30038)
        {
            pTrend->AddStyle(TREND_STYLE_TICK_TREND);
            pTrend->RemoveStyle(TREND_STYLE_TICKS);
        }
        else
            pTrend->RemoveStyle(TREND_STYLE_TICKS | TREND_STYLE_TICK_TREND);
    }
    pView->RelayoutPage(-1);
    pTarget->SetActiveView(pView, TRUE);
    return 1;
}

void CViewCutPage::OnTrendCommand(UINT nID)
{
    ShowTrendPage(NULL, nID, NULL);
}

void CViewCutPage::OnTrendSubFigure(UINT nID)
{
    CCutBase* pTrend = PageOf(m_pTrendPage, m_pTrendPageShared);
    if (pTrend == NULL || pTrend != GetCurrentPage())
        return;
    if (pTrend->IsStyle(TREND_STYLE_TICK_TREND))
    {
        g_pfnViewPrompt("分笔成交图不能切换,请在分时走势下切换。");
        return;
    }
    static const long s_codes[] = {48, 50, 49, 51};   // 28403 to 28406
    const long lCode = s_codes[nID - 28403];
    m_record.lKindWord = (m_record.lKindWord & ~0xFFL) | lCode;
    if (CChartPageOps* pOps = dynamic_cast<CChartPageOps*>(pTrend))
        pOps->ChangePeriod((int)lCode, NULL, NULL, 0);
    RelayoutPage(-1);
}

// ---- notifications of the chart page ----

int CViewCutPage::OnPageCommand(int nCode, LPARAM lObject)
{
    return OnPageNotify(nCode, lObject);
}

// A figure asks for the list of its drawn lines (its line-study command 4).
const int VIEW_COMMAND_DRAWN_LINE_LIST = 30101;
// The cost distribution's small page asks for its settings (code 27) or a
// display mode (57, 58, 59).
const int VIEW_COMMAND_COST_DISTRIBUTION = 29858;

// The K-line page asks for its data maintenance window (28729).
const int VIEW_COMMAND_DATA_EDIT = 28729;
// A chart page's 阶段统计 (28716) with the range it chose.
const int VIEW_COMMAND_RANGE_STATISTICS = 28716;
// An ex-rights mark asks for the ex-rights window of the security.
const int VIEW_COMMAND_EXRIGHTS = 30019;

int CViewCutPage::OpenDataMaintenance()
{
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pCurrentPage);
    if (pPage == NULL)
        return 0;
    if (CDlgKLineMaintain::s_pOpen == NULL)
        new CDlgKLineMaintain(pPage, this, &CDlgKLineMaintain::s_pOpen);
    return CDlgKLineMaintain::s_pOpen != NULL ? 1 : 0;
}

int CViewCutPage::OnPageNotify(int nCode, LPARAM lObject)
{
    if (nCode == NOTIFY_NOTHING)
        return 0;
    if (nCode == NOTIFY_FIGURE && lObject == 128)
    {
        CPublicData* pData = GetDisplaySettings();
        if (pData == NULL)
            return 0;
        if (pData->GetDisplayOptions() & DISPLAY_OPTION_PAGE_FLAG)
            pData->ClearOptionBits(DISPLAY_OPTION_PAGE_FLAG, 0);
        else
            pData->SetOptionBits(DISPLAY_OPTION_PAGE_FLAG, 0);
        StockInfoRecord record = m_record;
        ShowRecord(&record);
        RelayoutPage(-1);
        return 1;
    }
    if (nCode == NOTIFY_FIGURE && lObject == NOTIFY_OBJECT_INDICATORS)
        return ShowCommonIndicatorMenu();
    switch (nCode)
    {
    case FIGURE_MENU_INDICATOR:
    case FIGURE_MENU_PRICE:
    case FIGURE_MENU_OVERLAY:
    case FIGURE_MENU_RANGE:
    case FIGURE_MENU_AXIS:
    case FIGURE_MENU_PERIOD:
        return ShowFigureMenu((UINT)nCode, reinterpret_cast<const FigureMenuRecord*>(lObject));
    case NOTIFY_TIP:
        return ShowObjectTip(reinterpret_cast<const TipPrompt*>(lObject));
    case VIEW_COMMAND_HISTORY_RECALL:
        return PassHistoryRecall(lObject);
    case VIEW_COMMAND_DRAWN_LINE_LIST:
        return ShowDrawnLineList(reinterpret_cast<CKqMinuteFigure*>(lObject));
    case VIEW_COMMAND_COST_DISTRIBUTION:
        return RunCostDistributionRequest((int)lObject);
    case VIEW_COMMAND_DATA_EDIT:
        return OpenDataMaintenance();
    case VIEW_COMMAND_RANGE_STATISTICS:
        // 阶段统计 of a chart page: the interval statistics over its range.
        if (lObject == 0 || g_frameWindowHooks.pfnOpenRangeStatistics == NULL)
            return 0;
        return g_frameWindowHooks.pfnOpenRangeStatistics(this, reinterpret_cast<const IntervalStatData*>(lObject));
    case VIEW_COMMAND_EXRIGHTS:
        // 高级复权: the one modeless ex-rights window, on the page's security.
        return CDlgExRightsList::Open(this, GetCurrentStockEntry(0), 0) != NULL ? 1 : 0;
    default:
        // The floating windows and the chart page's dialogs come with them.
        return 0;
    }
}

// ---- print title ----

CString CViewCutPage::GetPrintTitle()
{
    StockEntry* pEntry = FindStockByKey(&m_record.key, FALSE);
    if (pEntry == NULL || pEntry->IsBlank())
        return CKqBaseView::GetPrintTitle();
    const int nPeriod = (int)(m_record.lKindWord & 0xFF);
    CString strWord;
    switch (m_nPageType)
    {
    case 1: strWord = "报价表"; break;
    case 2: strWord = "排名报价表"; break;
    case 3: strWord = "分时走势"; break;
    case 4: strWord = GetKLinePeriodName(nPeriod, 0); break;
    case 5: strWord = "大盘" + GetKLinePeriodName(nPeriod, 0); break;
    case 6:
    case 9: strWord = "大盘分时走势"; break;
    case 7: strWord = "大盘ADM分时走势"; break;
    case 15: strWord = "星空图"; break;
    default: break;
    }
    char sz[7];
    CString strTitle;
    strTitle.Format(" %s-%s %s ", (LPCSTR)pEntry->GetName(), StockCodeText(pEntry->m_key, sz), (LPCSTR)strWord);
    return strTitle;
}
