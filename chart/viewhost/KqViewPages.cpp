// Page switching and chart page creation: SwitchPage turns a stock record's
// page code into a page type and lets a page creator reuse or build the
// chart page of that type; the page list keeps the records shown, for
// GoBack.
#include "chart/viewhost/KqView.h"
#include "base/RunLog.h"
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"
#include "formula/IndicatorCombinations.h"
#include "market/PimMain.h"
#include "market/StockLookup.h"
#include "market/StockRules.h"

namespace {

// Codes whose pages need no stock. SwitchPage skips the stock lookup for them, so their creators
// get a null entry; 114 is among them, 116 is not.
bool IsTableCode(int nCode)
{
    return nCode == 80 || (nCode >= 97 && nCode <= 104) || nCode == 114 || (nCode >= 130 && nCode <= 153) ||
           nCode == 256 || nCode == 272;
}

// Null when the page does not offer the chart page operations, so each caller has to test the
// result before using it.
CChartPageOps* OpsOf(CCutBase* pPage)
{
    return dynamic_cast<CChartPageOps*>(pPage);
}

void LogNoMemory(int nLine)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_DRAWBASELIB, "KqViewObj", nLine, "无可分配内存"));
}

} // namespace

CCutBase* CKqView::NewPage(const PageCreation& creation)
{
    CCutBase* pPage = CreateChartPage(creation);
    // A failure is only logged here; the null goes back to the creator, which must test it before
    // making the page current.
    if (pPage == NULL)
        LogNoMemory(creation.nClass == PAGE_CLASS_GANN ? 1021 : __LINE__);
    return pPage;
}

// pPage must not be null. bChangeStock is FALSE for a page just built with the entry in its
// PageCreation, and TRUE where the page may still show an earlier stock.
void CKqView::MakeCurrent(CCutBase* pPage, StockEntry* pEntry, BOOL bChangeStock)
{
    m_pCurrentPage = pPage;
    pPage->RegisterWithView(this, 1);
    if (bChangeStock)
        pPage->ChangeStock(pEntry);
}

// The own page goes before the shared one, the same order as PageOf, so the page reported is the
// one the creator used. The stock is read back from the page, not taken from the creator's
// argument.
void CKqView::AfterCreator(CCutBase* pOwn, CCutBase* pShared)
{
    if (pOwn != NULL)
        OnPageShown(pOwn, pOwn->GetStock());
    else if (pShared != NULL)
        OnPageShown(pShared, pShared->GetStock());
}

// A null record asks for the view's present type. The table is narrower than the one in
// SwitchPage: codes 24, 33, 34 and 40, for instance, give 0 here but a type of their own there.
int CKqView::GetPageTypeOfCode(const StockInfoRecord* pInfo)
{
    if (pInfo == NULL)
        return m_nPageType;
    switch (pInfo->lValue)
    {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: return 6;
    case 18: case 27: return 9;
    case 21: case 22: case 23: case 30: case 31: case 32: return 7;
    case 36: return 5;
    case 96: case 113: case 115: return 3;
    case 105: return 4;
    case 114: return 15;
    case 116: return 17;
    default: return 0;
    }
}

// The gate SwitchPage asks before it changes page. This version passes the two K-line codes only,
// so a switch to 96 is refused unless an override accepts it.
int CKqView::CanShowPageCode(const StockInfoRecord* pInfo)
{
    return pInfo != NULL && (pInfo->lValue == 36 || pInfo->lValue == 105);
}

// Compares with the view's own slots; a shared page does not match. For a type without a case here
// the answer is 1 only when pPage is null.
int CKqView::IsOwnPageOfType(CCutBase* pPage, int)
{
    switch (m_nPageType)
    {
    case 3: return pPage == m_pTrendPage;
    case 4: case 5: return pPage == m_pKLinePage;
    case 6: case 9: return pPage == m_pIndexTrendPage;
    case 7: return pPage == m_pADLBBIPage;
    default: return pPage == NULL;
    }
}

// A null pPage stands for the current page. If there is no current page either, a null pA or pB
// counts as a match.
int CKqView::IsCurrentPageOneOf(CCutBase* pA, CCutBase* pB, CCutBase* pPage)
{
    if (pPage == NULL)
        pPage = m_pCurrentPage;
    return pPage == pA || pPage == pB;
}

HideHistoryRecallFn g_pfnHideHistoryRecallWindow = NULL;

// Rewrites pInfo->lValue in place while settling the page code, so a caller that needs its record
// unchanged must pass a copy. The result is 0 on every path and says nothing about whether a page
// was shown.
short CKqView::SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
{
    if (pInfo == NULL)
        return 0;
    BeforeSwitchPage(pInfo, nLookUp, nNotifyMain, nHint);
    // Runs before the lookup and the page code check, so the side table and the recall window are
    // put away even when the switch is refused further down.
    if (!IsPageKind(2))
    {
        if (m_pCurrentPage != NULL)
            m_pCurrentPage->PlaceSideTable(0, CRect(0, 0, 0, 0));
        if (g_pfnHideHistoryRecallWindow != NULL)
            g_pfnHideHistoryRecallWindow();
    }
    if (m_pMain == NULL)
        return 0;

    StockEntry* pEntry = NULL;
    // The code as requested. The rules below test this copy while they overwrite pInfo->lValue;
    // the later switches go by the rewritten value.
    const int nCode = pInfo->lValue;
    if (nLookUp && !IsTableCode(nCode))
    {
        char szCode[7];
        StockCodeText(pInfo->key, szCode);
        pEntry = LookupStock(NULL, szCode, pInfo->key.wMarketType, 1, TRUE);
        // Second try by the code text, without the record's market type. If it fails too, the
        // switch ends before the page type is reset or the record stored.
        if (pEntry == NULL)
            pEntry = FindStock(szCode, 0, 1, TRUE);
        if (pEntry == NULL)
            return 0;
    }
    // Fits the page code to the kind of security found: 105 asked for an index becomes 36, and 36
    // asked for an ordinary stock becomes 105. Without an entry the code stays as it came.
    if (pEntry != NULL)
    {
        const bool bIndex = IsExchangeIndex(pEntry->m_key.wMarketType);
        // This style goes before all the other rules: whatever stock page was asked for, the view
        // gets code 96.
        if (HasViewStyle(0x400))
            pInfo->lValue = 96;
        else if (nCode == 36 || nCode == 105)
            pInfo->lValue = bIndex ? 36 : 105;
        else if (nCode == 96 || nCode == 113 || nCode == 115)
        {
            if (bIndex && !TestOptions(VIEW_OPTION_INDEX_KEEPS_TREND))
                pInfo->lValue = GetIndexKindOfStock(&pEntry->m_key);
        }
        else if (nCode != 114 && nCode != 116 && nCode != 272)
        {
            // Codes 16 to 34 already name index pages and stay. Another code on an index, 50 for
            // example, is replaced by the index's own kind.
            if (bIndex && (nCode < 16 || nCode > 34))
            {
                pInfo->lValue = GetIndexKindOfStock(&pEntry->m_key);
                // The added bits fall in the low byte, which ShowTrendPage reads as the period: a
                // low byte of 0 becomes 48, while 51 (0x33) already has them and stays.
                if (pInfo->lValue == 96 || pInfo->lValue == 113 || pInfo->lValue == 115)
                    pInfo->lKindWord |= 0x30;
            }
        }
    }
    // Comes after the rules above so that it overrides them, and applies even when no stock was
    // looked up.
    if (nForceTrend)
        pInfo->lValue = 96;

    // A refused code still has an effect in two cases: an empty view without a report table stores
    // the record as code 105, and a view on a K-line page keeps that page but moves it to the new
    // stock. Neither case reaches NotePageShown, so GoBack gets no record of it.
    if (!CanShowPageCode(pInfo))
    {
        if (!HasReportTable() && m_pCurrentPage == NULL)
        {
            pInfo->lValue = 105;
            SetStockInfo(pInfo);
            OnStockInfoChanged(pInfo);
            InitialUpdate();
        }
        else if (m_nPageType == 4 || m_nPageType == 5)
        {
            ClearFigures(1);
            SetStockInfo(pInfo);
            OnStockInfoChanged(pInfo);
            InitialUpdate();
            ClearStockList();
            ShowKLinePage(pEntry, 0);
        }
        return 0;
    }

    // Stays 0 when nLookUp is 0 or the code has no case in the table below.
    m_nPageType = 0;
    ClearFigures(1);
    // Has to come before the creators, several of which read the period, mode or page code from
    // m_record and not from pInfo.
    SetStockInfo(pInfo);
    OnStockInfoChanged(pInfo);
    InitialUpdate();
    // A side panel view only takes over the record: no page is created, and neither m_lastRecord
    // nor the page list changes.
    if (IsSidePanelView())
        return 0;
    UpdateTabBar();

    if (nLookUp)
    {
        int nType = 0;
        bool bOperation = true;
        bool bClearList = false;
        // Settles the type first, because ShowKLinePage hands m_nPageType to the page it builds. A
        // code missing here ends the switch before the creators are reached, so a new page code
        // needs a case in both switches.
        switch (pInfo->lValue)
        {
        case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: case 40:
            nType = 6;
            break;
        case 18: case 27: nType = 9; break;
        case 21: case 22: case 23: case 30: case 31: case 32: nType = 7; break;
        case 24: case 33: case 34: nType = 8; break;
        case 36: nType = 5; bClearList = true; break;
        case 105: nType = 4; bClearList = true; break;
        case 96: case 113: case 115: nType = 3; bClearList = true; break;
        case 114: nType = 15; bClearList = true; break;
        case 116: nType = 17; bClearList = true; break;
        case 97: case 98: case 99: case 101: case 102: case 103: case 104:
        case 130: case 131: case 132: case 134: case 135: case 136: case 137: case 144: case 153:
            nType = 1;
            break;
        // The low byte of the kind word splits this code: 'J' leads to ShowRecordPage with type 0,
        // anything else to ShowRecordReportPage with type 2. The second switch must make the same
        // test.
        case 272: nType = (pInfo->lKindWord & 0xFF) == 'J' ? 0 : 2; break;
        case 256: case 80: case 112: case 288: nType = 0; break;
        default: bOperation = false; break;
        }
        if (!bOperation)
            return 0;
        m_nPageType = nType;
        if (bClearList)
            ClearStockList();
        // Tells that the code has a creator, not that the creator succeeded. Codes 112 and 288
        // have a type but no creator, so the main data object is not notified for them.
        bool bCalled = true;
        switch (pInfo->lValue)
        {
        case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: case 40: case 18: case 27:
            ShowIndexTrendPage(pEntry);
            break;
        case 21: case 22: case 23: case 30: case 31: case 32: ShowIndexADLBBIPage(pEntry); break;
        case 24: ShowMultiIndexPage(&m_pMultiIndexPage1, pEntry); break;
        case 33: ShowMultiIndexPage(&m_pMultiIndexPage2, pEntry); break;
        case 34: ShowSHSZIndexPage(pEntry); break;
        case 36: case 105: ShowKLinePage(pEntry, 0); break;
        case 96: case 113: case 115: ShowTrendPage(pEntry); break;
        case 114: ShowStarFieldPage(pEntry); break;
        case 116: ShowGannPage(pEntry); break;
        case 97: case 98: case 99: case 101: case 102: case 103: case 104: ShowDetailTablePage(pEntry); break;
        case 130: ShowReportPage(pEntry); break;
        case 131: ShowSecondReportPage(pEntry); break;
        case 132: ShowBasicInfoPage(pEntry); break;
        case 134: case 135: case 136: case 137: case 144: ShowRankingTablePage(pEntry); break;
        case 153: ShowCode153Page(pEntry); break;
        case 272:
            if ((pInfo->lKindWord & 0xFF) == 'J')
                ShowRecordPage(pInfo);
            else
                ShowRecordReportPage(pEntry);
            break;
        case 256: ShowPageForRecord(pInfo); break;
        case 80:
            // The information page's own notification comes with that page.
            if (pInfo->lKindWord != 104)
                ShowInfoPage(pInfo);
            break;
        default: bCalled = false; break;
        }
        if (bCalled && nNotifyMain)
            m_pMain->OnPageSwitched(0, 0);
    }

    InitialUpdate();
    AfterSwitchPage(1);
    // Must come before NotePageShown, which copies m_lastRecord into the page list. It keeps the
    // page code as rewritten above, so going back asks for the page really chosen.
    m_lastRecord = *pInfo;
    NotePageShown();
    return 0;
}

void CKqView::NotePageShown()
{
    // A record for every switch that shows a chart page, so GoBack returns
    // to the previous security; the pages stay with their slots.
    if (m_pCurrentPage == NULL || m_bGoingBack)
        return;
    if (m_pageList.GetSize() > 0)
    {
        PageRecord* pLast = static_cast<PageRecord*>(m_pageList[m_pageList.GetSize() - 1]);
        // Showing the same thing twice adds no step. The records are compared byte by byte, so the
        // same stock on the same page with another period does count as a new step.
        if (pLast->pPage == m_pCurrentPage && memcmp(&pLast->info, &m_lastRecord, sizeof(m_lastRecord)) == 0)
            return;
    }
    PageRecord* pRecord = new PageRecord;
    pRecord->pPage = m_pCurrentPage;
    pRecord->info = m_lastRecord;
    pRecord->pEntry = FindStockByKey(&m_lastRecord.key, FALSE);
    m_pageList.Add(pRecord);
    // Drops the oldest records first: with 33 in the list, the first one goes. An oldest record
    // that owns the page on view stops the trimming, since that page's life hangs on the record;
    // the list may then stay above the limit for a while.
    while (m_pageList.GetSize() > PAGE_LIST_LIMIT)
    {
        PageRecord* pOldest = static_cast<PageRecord*>(m_pageList[0]);
        if (pOldest->lOwns && pOldest->pPage == m_pCurrentPage)
            break;
        m_pageList.RemoveAt(0);
        FreeRecord(pOldest);
    }
}

// The kind word of m_record carries the settings: the low byte is the period, bits 16 to 23 the
// mode. 0x00020033 gives period 51 and mode 2.
int CKqView::ShowKLinePage(StockEntry* pEntry, int nExtra)
{
    const int nPeriod = m_record.lKindWord & 0xFF;
    CCutBase* pPage = PageOf(m_pKLinePage, m_pKLinePageShared);
    if (pPage != NULL)
    {
        m_pCurrentPage = pPage;
        pPage->RegisterWithView(this, 1);
        // ChangePeriod gets the entry as well, so period and stock change in one call; ChangeStock
        // serves only a page without these operations.
        if (CChartPageOps* pOps = OpsOf(pPage))
            pOps->ChangePeriod(nPeriod, pEntry, this, 1);
        else
            pPage->ChangeStock(pEntry);
    }
    else
    {
        CPtrArray groups;
        const int nCount = ReadIndicatorSetting("日线初始指标组合", "日线初始指标组合", &groups);
        PageCreation creation;
        creation.nClass = PAGE_CLASS_TECH_ANALYSIS;
        creation.pHost = this;
        creation.pEntry = pEntry;
        creation.nMode = (m_record.lKindWord >> 16) & 0xFF;
        creation.nPeriod = nPeriod;
        creation.nPageType = m_nPageType & 0xFF;
        creation.nExtra = nExtra;
        // Null when no combination was read, which is what this view host's own
        // ReadIndicatorSetting yields.
        creation.pIndicators = nCount > 0 ? &groups : NULL;
        m_pKLinePage = NewPage(creation);
        // Released whether or not the page was made, so the page may use the groups only while it
        // is being built.
        FreeIndicatorGroups(groups);
        if (m_pKLinePage == NULL)
            return 0;
        MakeCurrent(m_pKLinePage, pEntry, FALSE);
    }
    AfterCreator(m_pKLinePage, m_pKLinePageShared);
    return 1;
}

int CKqView::ShowTrendPage(StockEntry* pEntry)
{
    int nPeriod = m_record.lKindWord & 0xFF;
    CCutBase* pPage = PageOf(m_pTrendPage, m_pTrendPageShared);
    if (pPage != NULL)
    {
        m_pCurrentPage = pPage;
        pPage->RegisterWithView(this, 1);
        CChartPageOps* pOps = OpsOf(pPage);
        // The period goes in without a stock, ahead of ChangeStock, so that the stock change
        // already meets the new period.
        if (pOps != NULL)
            pOps->ChangePeriod(nPeriod, NULL, NULL, 0);
        pPage->ChangeStock(pEntry);
        if (pOps != NULL)
            pOps->ClearRequestMode();
    }
    else
    {
        PageCreation creation;
        creation.nClass = PAGE_CLASS_STOCK_TREND;
        creation.pHost = this;
        creation.pEntry = pEntry;
        creation.nStyle = 0x3000;
        m_pTrendPage = NewPage(creation);
        if (m_pTrendPage == NULL)
            return 0;
        // Futures and overseas securities start a newly built page with period 51. The whole kind
        // word of m_record is replaced, not just its low byte, so later readers of the record see
        // 51 too.
        if (pEntry != NULL && (MarketClassOf(pEntry->m_key.wMarketType) == MARKET_CLASS_FUTURES ||
                               MarketClassOf(pEntry->m_key.wMarketType) == MARKET_CLASS_OVERSEAS))
        {
            m_record.lKindWord = 51;
            nPeriod = 51;
        }
        if (CChartPageOps* pOps = OpsOf(m_pTrendPage))
            pOps->ChangePeriod(nPeriod, NULL, NULL, 0);
        MakeCurrent(m_pTrendPage, pEntry, FALSE);
    }
    AfterCreator(m_pTrendPage, m_pTrendPageShared);
    return 1;
}

// A shared page is shown but never stored in pOwn, so it stays with the view host it came from.
// When neither page exists, the new one goes into the caller's slot through the reference.
int CKqView::ShowSlotPage(CCutBase*& pOwn, CCutBase* pShared, int nClass, StockEntry* pEntry)
{
    CCutBase* pPage = PageOf(pOwn, pShared);
    if (pPage != NULL)
    {
        MakeCurrent(pPage, pEntry, TRUE);
        return 1;
    }
    PageCreation creation;
    creation.nClass = (ChartPageClass)nClass;
    creation.pHost = this;
    creation.pEntry = pEntry;
    // Tells apart pages built from one class: codes 24 and 33 both make a multi-index page, each
    // in its own slot.
    creation.nPageCode = m_record.lValue & 0xFFFF;
    pOwn = NewPage(creation);
    if (pOwn == NULL)
        return 0;
    MakeCurrent(pOwn, pEntry, FALSE);
    return 1;
}

// Looks at the own slot only. pEntry and nStyle count only when the page is built, so callers
// follow with MakeCurrent and TRUE to bring an existing page to the new stock.
CCutBase* CKqView::EnsureOwnPage(CCutBase*& pSlot, int nClass, StockEntry* pEntry, int nStyle)
{
    if (pSlot == NULL)
    {
        PageCreation creation;
        creation.nClass = (ChartPageClass)nClass;
        creation.pHost = this;
        creation.pEntry = pEntry;
        creation.nStyle = nStyle;
        pSlot = NewPage(creation);
    }
    return pSlot;
}

int CKqView::ShowIndexTrendPage(StockEntry* pEntry)
{
    if (!ShowSlotPage(m_pIndexTrendPage, m_pIndexTrendPageShared, PAGE_CLASS_INDEX_TREND, pEntry))
        return 0;
    AfterCreator(m_pIndexTrendPage, m_pIndexTrendPageShared);
    return 1;
}

int CKqView::ShowIndexADLBBIPage(StockEntry* pEntry)
{
    // Rebuilt on every call.
    if (m_pADLBBIPage != NULL)
    {
        // The current page pointer and the figure list may both still refer to the page; they must
        // let go of it before it is freed.
        if (m_pCurrentPage == m_pADLBBIPage)
            m_pCurrentPage = NULL;
        RemoveFigure(m_pADLBBIPage);
        FreePage(m_pADLBBIPage);
        // ShowSlotPage builds a page only when it finds neither an own nor a shared one, so this
        // pointer has to go too. A view that has just a shared page skips the block and reuses it.
        m_pADLBBIPageShared = NULL;
    }
    if (!ShowSlotPage(m_pADLBBIPage, m_pADLBBIPageShared, PAGE_CLASS_INDEX_ADLBBI, pEntry))
        return 0;
    AfterCreator(m_pADLBBIPage, m_pADLBBIPageShared);
    return 1;
}

// ppSlot must point to a slot that outlives the call, as SwitchPage's two page members do, because
// the new page is stored through it.
int CKqView::ShowMultiIndexPage(CCutBase** ppSlot, StockEntry* pEntry)
{
    if (ppSlot == NULL)
        return 0;
    if (!ShowSlotPage(*ppSlot, NULL, PAGE_CLASS_MULTI_INDEX, pEntry))
        return 0;
    AfterCreator(*ppSlot, NULL);
    return 1;
}

int CKqView::ShowSHSZIndexPage(StockEntry* pEntry)
{
    if (!ShowSlotPage(m_pSHSZIndexPage, m_pSHSZIndexPageShared, PAGE_CLASS_SHSZ_INDEX, pEntry))
        return 0;
    AfterCreator(m_pSHSZIndexPage, m_pSHSZIndexPageShared);
    return 1;
}

int CKqView::ShowRightPanelPage(StockEntry* pEntry)
{
    // Outside an embedded view an existing panel is left as it is: current page and page type do
    // not change. An embedded view registers it again and makes it current each time.
    if (m_pRightPanelPage != NULL && !TestOptions(VIEW_OPTION_EMBEDDED))
        return 1;
    if (m_pRightPanelPage == NULL)
    {
        if (pEntry == NULL)
        {
            // Without a given stock the panel is built for the one in m_record; if that cannot be
            // found either, no panel is made.
            pEntry = m_pMain != NULL ? FindStockByKey(&m_record.key, TRUE) : NULL;
            if (pEntry == NULL)
                return 0;
        }
        BeforeRightPanel();
        m_record.key = pEntry->m_key;
        PageCreation creation;
        creation.nClass = PAGE_CLASS_RIGHT_PANEL;
        creation.pHost = this;
        creation.pEntry = pEntry;
        // The panel gets the type belonging to the record's page code, 4 for code 105 for example,
        // while the view itself takes type 10 below.
        creation.nPageType = GetPageTypeOfCode(&m_record);
        m_pRightPanelPage = NewPage(creation);
        if (m_pRightPanelPage == NULL)
            return 0;
    }
    m_pRightPanelPage->RegisterWithView(this, 1);
    m_nPageType = 10;
    m_pCurrentPage = m_pRightPanelPage;
    return 1;
}

int CKqView::ShowBasicInfoPage(StockEntry* pEntry)
{
    PageCreation creation;
    creation.nClass = PAGE_CLASS_BASIC_INFO;
    creation.pHost = this;
    creation.pEntry = pEntry;
    // In page kind 1 several of these pages live side by side, one found again by its exact
    // record. In other kinds there is a single page, destroyed and rebuilt on each call.
    if (IsPageKind(1))
    {
        PageRecord* pRecord = FindPageRecord(&m_pageList, NULL, &m_record);
        if (pRecord != NULL && pRecord->pPage != NULL)
        {
            MakeCurrent(pRecord->pPage, pEntry, TRUE);
            return 1;
        }
        CCutBase* pPage = NewPage(creation);
        if (pPage == NULL)
            return 0;
        MakeCurrent(pPage, pEntry, FALSE);
        if (m_pBasicInfoPage == NULL)
            m_pBasicInfoPage = pPage;
        else
        {
            // A second basic-info page belongs to its page record.
            PageRecord* pOwner = new PageRecord;
            pOwner->pPage = pPage;
            pOwner->info = m_record;
            pOwner->pEntry = pEntry;
            // The slot already holds the first page, so this flag makes the record responsible for
            // the second one's life.
            pOwner->lOwns = 1;
            m_pageList.Add(pOwner);
        }
        OnPageShown(pPage, pPage->GetStock());
        return 1;
    }
    if (m_pBasicInfoPage != NULL)
    {
        RemoveFigure(m_pBasicInfoPage);
        FreePage(m_pBasicInfoPage);
    }
    m_pBasicInfoPage = NewPage(creation);
    if (m_pBasicInfoPage == NULL)
        return 0;
    MakeCurrent(m_pBasicInfoPage, pEntry, FALSE);
    return 1;
}

int CKqView::ShowStarFieldPage(StockEntry* pEntry)
{
    if (EnsureOwnPage(m_pStarFieldPage, PAGE_CLASS_STAR_FIELD, pEntry, 0x3000) == NULL)
        return 0;
    MakeCurrent(m_pStarFieldPage, pEntry, TRUE);
    // The default must be in m_record before TakeStockInfo passes the record to the page.
    if (m_record.lKindWord == 0)
        m_record.lKindWord = 0x8100;
    if (CChartPageOps* pOps = OpsOf(m_pStarFieldPage))
        pOps->TakeStockInfo(&m_record);
    OnPageShown(m_pStarFieldPage, m_pStarFieldPage->GetStock());
    return 1;
}

int CKqView::ShowGannPage(StockEntry* pEntry)
{
    if (EnsureOwnPage(m_pGannPage, PAGE_CLASS_GANN, pEntry, 0x3000) == NULL)
        return 0;
    MakeCurrent(m_pGannPage, pEntry, TRUE);
    if (CChartPageOps* pOps = OpsOf(m_pGannPage))
    {
        pOps->TakeStockInfo(&m_record);
        // The tool needs a stock. With one, CreateTool runs on every call, also for a page that
        // already existed.
        if (pEntry != NULL)
            pOps->CreateTool(pEntry);
    }
    OnPageShown(m_pGannPage, m_pGannPage->GetStock());
    return 1;
}

// Either criterion is enough: the page pointer, or a record equal in every byte. The oldest match
// wins and stays in its list. The shared list is searched last, and the recursion ends there
// because pList is then that list.
PageRecord* CKqView::FindPageRecord(CPtrArray* pList, CCutBase* pPage, const StockInfoRecord* pInfo)
{
    if (pList != NULL)
    {
        for (INT_PTR i = 0; i < pList->GetSize(); i++)
        {
            PageRecord* pRecord = static_cast<PageRecord*>(pList->GetAt(i));
            if ((pPage != NULL && pRecord->pPage == pPage) ||
                (pInfo != NULL && memcmp(&pRecord->info, pInfo, sizeof(StockInfoRecord)) == 0))
                return pRecord;
        }
    }
    if (m_pSharedPageList != NULL && m_pSharedPageList != pList)
        return FindPageRecord(m_pSharedPageList, pPage, pInfo);
    return NULL;
}

// Removes the page's record and returns a neighbour: mode 0 the one after it, mode 1 the one
// before it, other modes the removed record itself. For A, B, C with the page at B, mode 1 removes
// B and returns A; mode 0 returns C. A missing neighbour means nothing is removed from that list.
// The caller must free what ppRemoved receives, so modes 0 and 1 should be given that pointer.
PageRecord* CKqView::TakePageRecord(CPtrArray* pList, CCutBase* pPage, PageRecord** ppRemoved, int nMode)
{
    if (ppRemoved != NULL)
        *ppRemoved = NULL;
    if (pList != NULL)
    {
        // The page's latest record: the same page shows one security after
        // another.
        INT_PTR nAt = -1;
        for (INT_PTR i = pList->GetSize() - 1; i >= 0; i--)
        {
            if (static_cast<PageRecord*>(pList->GetAt(i))->pPage == pPage)
            {
                nAt = i;
                break;
            }
        }
        const INT_PTR nCount = pList->GetSize();
        if (nAt >= 0 && !(nMode == 0 && nAt == nCount - 1) && !(nMode == 1 && nAt == 0))
        {
            PageRecord* pFound = static_cast<PageRecord*>(pList->GetAt(nAt));
            pList->RemoveAt(nAt);
            if (ppRemoved != NULL)
                *ppRemoved = pFound;
            // The removal has moved the following record down into this position.
            if (nMode == 0)
                return static_cast<PageRecord*>(pList->GetAt(nAt));
            if (nMode == 1)
                return static_cast<PageRecord*>(pList->GetAt(nAt - 1));
            return pFound;
        }
    }
    if (m_pSharedPageList != NULL && m_pSharedPageList != pList)
        return TakePageRecord(m_pSharedPageList, pPage, ppRemoved, nMode);
    return NULL;
}

short CKqView::RemoveCurrentPageRecord()
{
    if (m_pCurrentPage == NULL)
        return 0;
    PageRecord* pRemoved = NULL;
    // Mode 2 needs no neighbour, so even the only record in the list can be taken.
    TakePageRecord(&m_pageList, m_pCurrentPage, &pRemoved, 2);
    if (pRemoved != NULL)
    {
        // An owned page goes away with its record, so the figures are cleared while the page still
        // exists.
        if (pRemoved->lOwns && pRemoved->pPage == m_pCurrentPage)
        {
            ClearFigures(1);
        }
        FreeRecord(pRemoved);
    }
    return 1;
}

short CKqView::GoBack()
{
    if (m_pCurrentPage == NULL)
    {
        HasReportTable();
        return 0;
    }
    // An action pending in the page uses up the step back: the page stays and the call counts as
    // handled.
    if (m_pCurrentPage->TakePendingAction() != 0)
        return 1;
    PageRecord* pRemoved = NULL;
    // Fails when the page has no earlier record; nothing is then removed and the view stays as it
    // is.
    PageRecord* pBefore = TakePageRecord(&m_pageList, m_pCurrentPage, &pRemoved, 1);
    if (pBefore == NULL)
        return 0;
    // A copy, because SwitchPage may rewrite the page code in the record it is given and the one
    // in the list must stay as shown.
    StockInfoRecord info = *pBefore->GetStockInfo();
    m_bGoingBack = TRUE;    // the switch back adds no record of its own
    SwitchPage(&info, 1, 1, 0, 0);
    m_bGoingBack = FALSE;
    LayoutPage(CRect(0, 0, 0, 0), -1);
    ReloadData();
    // Freed only after the switch, since until then the page on view may belong to this record. If
    // the switch ended on that same page, ownership is dropped first so that freeing the record
    // leaves the page alive.
    if (pRemoved != NULL)
    {
        if (pRemoved->lOwns && pRemoved->pPage == m_pCurrentPage)
            pRemoved->lOwns = 0;
        FreeRecord(pRemoved);
    }
    return 1;
}
