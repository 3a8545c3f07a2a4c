// The page frame's page data with real page views: the requests its views
// gather for one cycle (a split page pane by pane, another page its top view
// and the view linked to it), the reload of the page, and the service
// sub-commands, the alarm request code and the grade prompt that use them.
// The views' requests and reloads are noted by test operations; the page
// structure (top view, panes, links, tables) is the chart library's own.
#include <gtest/gtest.h>
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/ViewCutPage.h"
#include "chart/objects/CutBase.h"
#include "base/StockEntry.h"
#include "datastore/DataPaths.h"
#include "fw/MDIFrameWnd.h"
#include "market/MarketTable.h"
#include "market/MarketTables.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "pages/AccountHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageRequestHooks.h"
#include <map>
#include <string>
#include <vector>

namespace {

// A submitted cycle: its index and flags, the views whose packets it
// carries (in order) and the number of stocks handed with it.
struct Cycle
{
    BYTE cIndex;
    int nFlags;
    std::vector<std::string> views;
    int nStocks;
    bool bIndexStamped;
};

std::vector<Cycle> s_cycles;
const long VIEW_REQUESTER = 0x7E57;     // the requester field of the views' packets
std::vector<std::string> s_reloads;     // "reload <view>" and "notify <view>"
std::map<CWnd*, std::string> s_names;  // views by name; packets carry the name's number
std::vector<std::string> s_nameList;

std::string NameOf(CWnd* pView)
{
    auto it = s_names.find(pView);
    return it != s_names.end() ? it->second : std::string("?");
}

void SpySubmit(BYTE cIndex, CPtrArray* pPackets, CDWordArray* pLengths, CPtrArray* pStocks, int nFlags)
{
    Cycle cycle = { cIndex, nFlags, {}, pStocks != NULL ? (int)pStocks->GetSize() : -1, true };
    for (INT_PTR i = 0; i < pPackets->GetSize(); i++)
    {
        BYTE* pPacket = static_cast<BYTE*>((*pPackets)[i]);
        if ((*pLengths)[i] < sizeof(PacketHead) + sizeof(INT32))
            continue;
        INT32 nName = -1;
        if (reinterpret_cast<PacketHead*>(pPacket)->lRequester == VIEW_REQUESTER)
            memcpy(&nName, pPacket + sizeof(PacketHead), sizeof(nName));
        cycle.views.push_back(nName >= 0 && nName < (INT32)s_nameList.size() ? s_nameList[nName] : "other");
        if (pPacket[2] != cIndex)
            cycle.bIndexStamped = false;
        // The submitter takes over what it routes.
        delete[] pPacket;
        (*pPackets)[i] = NULL;
        (*pLengths)[i] = 0;
    }
    s_cycles.push_back(cycle);
}

// A view's request: a packet head with the cycle's index and the view's
// number after it; the view itself stands for its stock.
int SpyRequests(CWnd* pView, BYTE cIndex, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks)
{
    const int nLength = (int)sizeof(PacketHead) + (int)sizeof(INT32);
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = 0x0201;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = VIEW_REQUESTER;
    INT32 nName = -1;
    for (size_t i = 0; i < s_nameList.size(); i++)
        if (s_nameList[i] == NameOf(pView))
            nName = (INT32)i;
    memcpy(pPacket + sizeof(PacketHead), &nName, sizeof(nName));
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(pView);
    return 1;
}

void SpyReload(CWnd* pView)
{
    s_reloads.push_back("reload " + NameOf(pView));
}

void SpyNotify(CWnd* pView)
{
    s_reloads.push_back("notify " + NameOf(pView));
}

int SpyNotifyView(CWnd* pView, int nCode, LPARAM)
{
    s_reloads.push_back((nCode == PAGE_NOTIFY_RETAKE_STOCK ? "retake " : "code ") + NameOf(pView));
    return 0;
}

int s_nGradeWizardRuns = 0;
void CountGradeWizard()
{
    s_nGradeWizardRuns++;
}

// The grade wizard's window: keeps what "PIM QAJ HqjyData" brings.
class GradeWizardWnd : public CWnd
{
public:
    std::vector<std::vector<INT32>> m_records;
    WPARAM m_wParam = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgQajHqjyData && g_nMsgQajHqjyData != 0)
        {
            const INT32* p = reinterpret_cast<const INT32*>(lParam);
            m_records.push_back(std::vector<INT32>(p, p + 4));
            m_wParam = wParam;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PageReload : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void SetUp() override
    {
        s_cycles.clear();
        s_reloads.clear();
        s_names.clear();
        s_nameList.clear();
        InstallPageRequestHooks();
        m_saved = g_pageRequestHooks;
        g_pageRequestHooks.pfnGetViewRequests = &SpyRequests;
        g_pageRequestHooks.pfnReloadView = &SpyReload;
        g_pageRequestHooks.pfnNotifyReload = &SpyNotify;
        g_pageRequestHooks.pfnNotifyView = &SpyNotifyView;
        g_pfnSubmitRequests = &SpySubmit;
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 700), m_pMain));
    }
    void TearDown() override
    {
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        g_pfnSubmitRequests = NULL;
        g_pageRequestHooks = m_saved;
        SetRequestSendEnabled(1);
        LastCreatedPageFrame = NULL;
    }
    CViewCutPage* MakeView(const std::string& strName, UINT nID = AFX_IDW_PANE_FIRST)
    {
        CViewCutPage* pView = new CViewCutPage;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_pFrame, nID, NULL))
            return NULL;
        pView->SendMessage(WM_INITIALUPDATE);
        Name(pView, strName);
        // Every view host installs the chart library's submitter: the
        // test's comes back.
        g_pfnSubmitRequests = &SpySubmit;
        return pView;
    }
    static void Name(CWnd* pView, const std::string& strName)
    {
        s_names[pView] = strName;
        s_nameList.push_back(strName);
    }
    // A split page of two panes, "left" and "right".
    CViewCutPage* MakeSplitPage()
    {
        m_pFrame->m_nPageType = PAGE_TYPE_SPLIT;
        CViewCutPage* pTop = MakeView("top");
        if (pTop == NULL || pTop->Split(SPLIT_COLUMNS) != 1)
            return NULL;
        Name(pTop->GetFirstPane(), "left");
        Name(pTop->GetSecondPane(), "right");
        g_pfnSubmitRequests = &SpySubmit;
        return pTop;
    }
    LRESULT Service(int k, LPARAM lParam = 0)
    {
        return m_pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + k, lParam);
    }

    PageRequestHooks m_saved;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

typedef std::vector<std::string> Names;

} // namespace

TEST_F(PageReload, ASplitPageWithoutAnActivePaneSendsAllPanesRequestsAsOneNewCycle)
{
    ASSERT_NE(nullptr, MakeSplitPage());
    const BYTE cBefore = AdvanceRequestIndex(0);
    const LRESULT lMain = (LRESULT) static_cast<CPimMain*>(m_pFrame);
    EXPECT_EQ(lMain, Service(104));
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ((BYTE)(cBefore + 1), s_cycles[0].cIndex);
    EXPECT_EQ((BYTE)(cBefore + 1), AdvanceRequestIndex(0));
    EXPECT_EQ((Names{ "left", "right" }), s_cycles[0].views);
    EXPECT_TRUE(s_cycles[0].bIndexStamped);
    EXPECT_EQ(2, s_cycles[0].nStocks);
    EXPECT_TRUE(s_reloads.empty());
}

TEST_F(PageReload, ASplitPagesActivePaneReloadsItselfAndNothingIsGathered)
{
    CViewCutPage* pTop = MakeSplitPage();
    ASSERT_NE(nullptr, pTop);
    m_pFrame->SetActiveView(pTop->GetSecondPane(), FALSE);
    m_pFrame->ReloadPageData();
    EXPECT_EQ((Names{ "notify right" }), s_reloads);
    EXPECT_TRUE(s_cycles.empty());
}

TEST_F(PageReload, AnotherPageReloadsItsTopViewAndGathersTheTopAndItsLinkedView)
{
    CViewCutPage* pTop = MakeView("top");
    CViewCutPage* pOther = MakeView("linked", AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(nullptr, pTop);
    ASSERT_NE(nullptr, pOther);
    CViewCutPage::LinkView(pTop, pOther);
    // Without an active view the frame's first pane is the page.
    m_pFrame->ReloadPageData();
    EXPECT_EQ((Names{ "reload top" }), s_reloads);
    EXPECT_TRUE(s_cycles.empty());

    CPtrArray packets, stocks;
    CDWordArray lengths;
    m_pFrame->SetActiveView(pTop, FALSE);
    EXPECT_EQ(2, m_pFrame->GatherPageRequests(packets, lengths, 7, &stocks));
    ASSERT_EQ(2, packets.GetSize());
    EXPECT_EQ(7, static_cast<BYTE*>(packets[0])[2]);
    EXPECT_EQ(pTop, stocks[0]);
    EXPECT_EQ(pOther, stocks[1]);
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

TEST_F(PageReload, NothingHappensWhileRequestsAreSwitchedOffOrWithoutViews)
{
    ASSERT_NE(nullptr, MakeSplitPage());
    SetRequestSendEnabled(0);
    Service(104);
    EXPECT_TRUE(s_cycles.empty());
    SetRequestSendEnabled(1);

    // A frame without page views gathers nothing and sends no cycle.
    m_pFrame->DestroyWindow();
    m_pFrame = new CKqChildFrame;
    ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "empty", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                               CRect(0, 0, 400, 300), m_pMain));
    m_pFrame->m_nPageType = PAGE_TYPE_SPLIT;
    m_pFrame->ReloadPageData();
    m_pFrame->m_nPageType = 26201;
    m_pFrame->ReloadPageData();
    EXPECT_TRUE(s_cycles.empty());
    EXPECT_TRUE(s_reloads.empty());
    CPtrArray packets;
    CDWordArray lengths;
    EXPECT_EQ(0, m_pFrame->GatherPageRequests(packets, lengths, -1, NULL));
}

TEST_F(PageReload, RefreshesAndTheAlarmRequestsCarryThePagesRequestsInTheirBatch)
{
    ASSERT_NE(nullptr, MakeSplitPage());
    const Names panes = { "left", "right" };
    // 102: a new serial, the page's requests stamped with it, mode 2.
    const BYTE cBefore = AdvanceRequestIndex(0);
    Service(102);
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ((BYTE)(cBefore + 1), s_cycles[0].cIndex);
    EXPECT_EQ(2, s_cycles[0].nFlags);
    EXPECT_EQ(panes, s_cycles[0].views);
    EXPECT_TRUE(s_cycles[0].bIndexStamped);
    // 2: the same (with the report-information request first when its
    // path is known).
    s_cycles.clear();
    Service(2);
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ(2, s_cycles[0].nFlags);
    EXPECT_EQ(panes, Names(s_cycles[0].views.end() - 2, s_cycles[0].views.end()));
    // "Compile Data" 43: index 0, mode 1, the watched stocks' requests
    // (one per server kind, none naming a stock here) and then the page's.
    s_cycles.clear();
    m_pFrame->SendMessage(g_nMsgCompileData, 43, 0);
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ(0, s_cycles[0].cIndex);
    EXPECT_EQ(1, s_cycles[0].nFlags);
    Names expected(s_cycles[0].views.size() - 2, "other");
    expected.insert(expected.end(), panes.begin(), panes.end());
    EXPECT_EQ(expected, s_cycles[0].views);
    EXPECT_EQ(2, s_cycles[0].nStocks);
    // 100 sends only when there is an initialisation request (the index
    // strip's, none without a status bar).
    s_cycles.clear();
    Service(100);
    EXPECT_TRUE(s_cycles.empty());
}

TEST_F(PageReload, TheActiveReportGridResetsItsColumnsOnlyWhereThereIsOne)
{
    g_pageRequestHooks = m_saved;
    CWinApp app("Torqu");
    app.m_pMainWnd = m_pMain;
    CViewCutPage* pView = MakeView("board");
    ASSERT_NE(nullptr, pView);
    m_pFrame->SetActiveView(pView, FALSE);
    EXPECT_EQ(0, Service(4, 3)) << "a chart page has no grid";
    StockInfoRecord board;
    board.lValue = 130;
    board.key.wMarketType = 0x1101;
    ASSERT_NE(nullptr, pView->ShowTable(&board));
    EXPECT_EQ(1, Service(4, 3));
    m_pFrame->SetActiveView(NULL, FALSE);
    EXPECT_EQ(0, Service(4, 3)) << "no active cut page";
    app.m_pMainWnd = NULL;
}

TEST_F(PageReload, TheGradePromptFollowsTheProfileAndTheOpenWizardGetsTheServiceRecord)
{
    g_pfnRunGradeWizard = &CountGradeWizard;
    s_nGradeWizardRuns = 0;
    const LRESULT lMain = (LRESULT) static_cast<CPimMain*>(m_pFrame);
    ::WritePrivateProfileStringA("GradeAutoUpdatePrompt", NULL, NULL, GetAppProfilePath());
    EXPECT_EQ(lMain, Service(108));
    EXPECT_EQ(1, s_nGradeWizardRuns);
    WriteIniInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 1, GetAppProfilePath());
    Service(108);
    EXPECT_EQ(1, s_nGradeWizardRuns) << "the user asked for no more prompts";
    ShowGradeWizardPrompt(0);
    EXPECT_EQ(2, s_nGradeWizardRuns) << "the menu command shows it always";
    ::WritePrivateProfileStringA("GradeAutoUpdatePrompt", NULL, NULL, GetAppProfilePath());
    g_pfnRunGradeWizard = NULL;

    // 110 reaches the wizard only while it is open.
    EXPECT_EQ(lMain, Service(110));
    GradeWizardWnd wizard;
    ASSERT_TRUE(wizard.CreateEx(0, AfxRegisterWndClass(0), "wizard", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    g_pGradeWizardWnd = &wizard;
    EXPECT_EQ(lMain, Service(110));
    ASSERT_EQ(1u, wizard.m_records.size());
    EXPECT_EQ(2u, wizard.m_wParam);
    EXPECT_EQ((std::vector<INT32>{ 16, 0, 39, 0 }), wizard.m_records[0]);
    wizard.DestroyWindow();
    EXPECT_EQ(lMain, Service(110)) << "a closed wizard's window is not used";
    EXPECT_EQ(1u, wizard.m_records.size());
    g_pGradeWizardWnd = NULL;
}

TEST_F(PageReload, AfterAReconnectionTheViewsRetakeTheirStockAndTheActivePanesRequestsComeFirst)
{
    CViewCutPage* pTop = MakeSplitPage();
    ASSERT_NE(nullptr, pTop);
    m_pFrame->SetActiveView(pTop->GetSecondPane(), FALSE);
    // The program's active page frame.
    CWinApp app("Torqu");
    app.m_pMainWnd = m_pMain;
    LastCreatedPageFrame = m_pFrame;
    const BYTE cBefore = AdvanceRequestIndex(0);
    Service(102);
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ((BYTE)(cBefore + 1), s_cycles[0].cIndex);
    EXPECT_EQ((BYTE)(cBefore + 1), AdvanceRequestIndex(0)) << "one serial for the whole batch";
    EXPECT_EQ((Names{ "right", "left" }), s_cycles[0].views) << "the active pane first, and once";
    EXPECT_TRUE(s_cycles[0].bIndexStamped);
    EXPECT_EQ(2, s_cycles[0].nStocks);
    EXPECT_EQ((Names{ "retake right" }), s_reloads) << "a split page has no right panel";

    // 2 does the same after the report-information request.
    s_cycles.clear();
    s_reloads.clear();
    Service(2);
    ASSERT_EQ(1u, s_cycles.size());
    const Names& views = s_cycles[0].views;
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ((Names{ "right", "left" }), Names(views.end() - 2, views.end()));
    EXPECT_EQ((Names{ "retake right" }), s_reloads);

    // A page with a linked panel: the panel and the active page retake
    // their stock; the page's requests lead, the panel's follow.
    m_pFrame->DestroyWindow();
    m_pFrame = new CKqChildFrame;
    ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                               CRect(0, 0, 900, 700), m_pMain));
    LastCreatedPageFrame = m_pFrame;
    CViewCutPage* pPage = MakeView("page");
    CViewCutPage* pPanel = MakeView("panel", AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(nullptr, pPage);
    ASSERT_NE(nullptr, pPanel);
    CViewCutPage::LinkView(pPage, pPanel);
    m_pFrame->SetActiveView(pPage, FALSE);
    EXPECT_EQ(pPanel, m_pFrame->GetRightPanelView());
    s_cycles.clear();
    s_reloads.clear();
    Service(102);
    ASSERT_EQ(1u, s_cycles.size());
    EXPECT_EQ((Names{ "page", "panel" }), s_cycles[0].views);
    EXPECT_EQ((Names{ "retake panel", "retake page" }), s_reloads);
    app.m_pMainWnd = NULL;
}

TEST_F(PageReload, APaneWhoseStockWasUnknownShowsItWhenTheMarketTablesComeAndAsksForItsData)
{
    // The chart library's own page views, with the reloads noted.
    g_pageRequestHooks = m_saved;
    g_pageRequestHooks.pfnReloadView = &SpyReload;
    CViewCutPage* pTop = MakeSplitPage();
    ASSERT_NE(nullptr, pTop);
    CViewCutPage* pLeft = pTop->GetFirstPane();
    // The page file's record of the left pane: the trend page of a stock the
    // tables do not know yet.
    pLeft->m_record.lValue = 96;
    pLeft->m_record.key.wMarketType = 0x1101;
    memcpy(pLeft->m_record.key.szCode, "990002", 6);
    pLeft->ShowRecord(&pLeft->m_record);
    // The stand-in security's page shows: an empty chart.
    auto shownCode = [pLeft]() {
        CCutBase* pShown = pLeft->GetCurrentPage();
        StockEntry* pStock = pShown != NULL ? pShown->GetStock() : NULL;
        return pStock != NULL ? std::string(pStock->m_key.szCode, 6) : std::string();
    };
    EXPECT_NE("990002", shownCode());

    // A notice while the stock is still unknown changes nothing.
    SetMarketTablesNoticeWindow(m_pFrame->m_hWnd);
    PostMarketTablesBuilt();
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_NE("990002", shownCode());
    EXPECT_TRUE(s_reloads.empty());

    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = 0x1100;
    pTable->m_nSubMarketCount = 1;
    pTable->ResizeStocks(1);
    StockEntry* pEntry = pTable->GetStockAt(0);
    pEntry->m_key = pLeft->m_record.key;
    pTable->AddEntryToIndexes(pEntry, 0);
    ASSERT_EQ(1, AddMarketTable(pTable));
    // The worker's notice reaches the page frames through the window.
    PostMarketTablesBuilt();
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    SetMarketTablesNoticeWindow(NULL);
    EXPECT_EQ("990002", shownCode()) << "the pane shows its stock now";
    EXPECT_EQ((Names{ "reload left" }), s_reloads) << "and only that pane asks for its data";
    EXPECT_EQ(nullptr, pTop->GetSecondPane()->GetCurrentPage()) << "a pane without a record stays as it was";

    // A pane that shows its page is left alone by a later notice.
    s_reloads.clear();
    CCutBase* pShown = pLeft->GetCurrentPage();
    EXPECT_EQ(0, m_pFrame->RetakePageStocks());
    EXPECT_EQ(pShown, pLeft->GetCurrentPage());
    EXPECT_TRUE(s_reloads.empty());
    RemoveMarketTable(0x1100);

    // The page's state is its top view's state word (0x8000: panning).
    EXPECT_EQ(0, m_pFrame->GetPageViewState());
    pTop->m_dwToolState = 0x80000000u;
    EXPECT_EQ(0x8000, m_pFrame->GetPageViewState());
    pTop->m_dwToolState = 0;
}
