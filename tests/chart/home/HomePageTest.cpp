// The block hot-spot page in a real page frame: the 2 x 2 window tree of
// block-page views, the two block tables shown in their panes without a
// tab strip (empty reports while no block report exists), the index panes
// on 1A0001 and 2A01, the request batch of the first timer, and the refill
// that only the first answer after the requests starts.
#include <gtest/gtest.h>
#include "support/Waits.h"
#include "base/CommEventRecord.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "chart/ChartTestSupport.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/requests/RequestSender.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/views/FLHomeView.h"
#include "chart/views/ViewBlockPage.h"
#include "fw/WinApp.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "market/PimMain.h"
#include "pages/KqChildFrame.h"
#include "pages/PageDefine.h"
#include "pages/PageViewClasses.h"
#include <memory>
#include <set>
#include <string>

using charttest::CaptureComposite;
using charttest::SentComposites;

namespace {

void AddHomeMarkets()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    charttest::AddMarket(0x1100, {{0, {"1A0001", "1A0002"}}, {1, {"600000", "600001"}}});
    charttest::AddMarket(0x1200, {{0, {"2A01"}}, {1, {"000001", "000002"}}});
}

// A complete answer of the quote type with the given serial.
std::string QuoteAnswer(BYTE cIndex)
{
    return charttest::AnswerHead(0x0201, cIndex, 0, 0);
}

void Deliver(CFLHomeView* pView, const std::string& packet)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lSize = sizeof(event);
    event.lValue = COMM_DATA_COMPLETE;
    event.lReceived = (long)packet.size();
    event.lTotal = (long)packet.size();
    event.pPacket = (BYTE*)packet.data();
    EXPECT_EQ(-2, pView->DispatchData(0, (LPARAM)&event));
}

// The requests of the recorded composites that name a requester: type,
// requester and the key at +8 (the composites' registrations name none).
std::set<std::string> AskedParts()
{
    std::set<std::string> asked;
    for (const std::string& str : SentComposites())
    {
        if (str.size() < 18 || *(const WORD*)str.data() != 0x8FFE)
            continue;
        const WORD wCount = *(const WORD*)&str[16];
        size_t nAt = 18 + 2 * (size_t)wCount;
        for (int i = 0; i < wCount && nAt <= str.size(); ++i)
        {
            const short nLength = *(const short*)&str[18 + 2 * i];
            if (nLength < 16 || nAt + nLength > str.size())
                break;
            const std::string part = str.substr(nAt, nLength);
            if (*(const long*)&part[4] != 0)
                asked.insert(part.substr(0, 2) + part.substr(4, 4) + part.substr(8, 8));
            nAt += nLength;
        }
    }
    return asked;
}

bool AsksFor(const std::set<std::string>& asked, WORD wType, LPCSTR lpszCode)
{
    const StockKey key = charttest::Key(wType, lpszCode);
    const std::string strKey((const char*)&key, 8);
    for (const std::string& part : asked)
        if (part.compare(6, 8, strKey) == 0)
            return true;
    return false;
}

std::string ShownCode(CViewBlockPage* pPane)
{
    CCutBase* pPage = pPane != NULL ? pPane->GetCurrentPage() : NULL;
    StockEntry* pStock = pPage != NULL ? pPage->GetStock() : NULL;
    if (pStock == NULL)
        return "";
    char szCode[7];
    memcpy(szCode, pStock->m_key.szCode, 6);
    szCode[6] = '\0';
    std::string code(szCode);
    return code.substr(0, code.find_last_not_of(' ') + 1);
}

class HomePage : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        AddHomeMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        SentComposites().clear();
        g_pfnSendRequest = &CaptureComposite;
    }
    void TearDown() override
    {
        testsupport::PumpUntil([] { return !IsRequestBatchWaiting(); }, "the last cycle sent");
        g_pfnSendRequest = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        m_pApp->m_pMainWnd = NULL;
        m_pApp.reset();
    }
    // A page frame with the home page view of 1200 x 800; the program's
    // frame of a home page reports the split page's type.
    CFLHomeView* OpenPage(long nPageType = 0, CKqChildFrame** ppFrame = NULL)
    {
        CKqChildFrame* pFrame = new CKqChildFrame;
        if (!pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          CRect(0, 0, 1200, 800), m_pMain))
            return NULL;
        pFrame->m_nPageType = nPageType;
        if (ppFrame != NULL)
            *ppFrame = pFrame;
        CFLHomeView* pView = new CFLHomeView;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), pFrame, AFX_IDW_PANE_FIRST,
                           NULL))
            return NULL;
        pFrame->SetActiveView(pView, FALSE);
        pView->SendMessage(WM_INITIALUPDATE);
        m_pMain->MDIActivate(pFrame);
        return pView;
    }

    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
};

} // namespace

TEST_F(HomePage, FourBlockPagePanesWithTheBlockTablesAndTheTwoIndexes)
{
    EXPECT_EQ(RUNTIME_CLASS(CFLHomeView), FindViewClass("CFLHomeView"));
    CFLHomeView* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    ST_SplitterWnd* pSplitter = pView->GetHomeSplitter();
    ASSERT_NE(nullptr, pSplitter);
    EXPECT_EQ(HOME_SPLITTER_ID, ::GetDlgCtrlID(pSplitter->m_hWnd));
    EXPECT_EQ(pView->m_hWnd, ::GetParent(pSplitter->m_hWnd));
    ASSERT_EQ(2, pSplitter->GetRowCount());
    ASSERT_EQ(2, pSplitter->GetColumnCount());
    CRect rcView;
    pView->GetClientRect(&rcView);
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++)
        {
            CViewBlockPage* pPane = pView->GetHomePane(r, c);
            ASSERT_NE(nullptr, pPane) << r << "," << c;
            EXPECT_TRUE(::IsWindowVisible(pPane->m_hWnd));
            CRect rc;
            pPane->GetClientRect(&rc);
            // The left column keeps its initial 300 pixels, the index
            // column takes the rest; the rows share the height.
            if (c == 0)
                EXPECT_NEAR(300, rc.Width(), 4) << r;
            else
                EXPECT_GT(rc.Width(), rcView.Width() / 2) << r;
            EXPECT_GT(rc.Height(), rcView.Height() / 4) << r << "," << c;
        }
    EXPECT_EQ(pView->GetHomePane(0, 0), pSplitter->GetActivePane());

    // The left panes show their tables themselves, without a tab strip: the
    // blocks of market word 0x120E, and below them the block of the upper
    // grid's current row (none yet: an empty code), linked to the upper grid.
    CTableBaseWnd* pBlocks = pView->GetHomePane(0, 0)->GetTableBaseWnd();
    CTableBaseWnd* pMembers = pView->GetHomePane(1, 0)->GetTableBaseWnd();
    ASSERT_NE(nullptr, pBlocks);
    EXPECT_EQ(pView->GetHomePane(0, 0)->m_hWnd, ::GetParent(pBlocks->m_hWnd));
    EXPECT_EQ(HOME_BLOCK_KIND, pBlocks->m_record.lValue);
    EXPECT_EQ(HOME_BLOCK_FLAGS, pBlocks->m_record.lKindWord);
    EXPECT_EQ(HOME_BLOCK_MARKET, pBlocks->m_record.key.wMarketType);
    EXPECT_FALSE(pBlocks->m_tabBar.m_hWnd != NULL && ::IsWindowVisible(pBlocks->m_tabBar.m_hWnd));
    if (CKqGridTable* pGrid = pBlocks->GetGridTable())
    {
        ASSERT_NE(nullptr, pMembers);
        EXPECT_EQ(pMembers, pGrid->GetLinkedReport());
        EXPECT_EQ(HOME_MEMBER_FLAGS, pMembers->m_record.lKindWord);
        EXPECT_EQ(std::string(""), std::string(pMembers->m_record.szName, 6).c_str());
        EXPECT_EQ(0, pGrid->GetRowCount() - pGrid->GetFixedRowCount()) << "no block report yet";
    }
    for (int c = 0; c < 2; c++)
        EXPECT_EQ(0, pView->GetHomePane(c, 1)->TestOptions(HOME_VIEW_OPTION_OWN_TABLE));

    // The right panes: the Shanghai composite and the Shenzhen component index.
    EXPECT_EQ("1A0001", ShownCode(pView->GetHomePane(0, 1)));
    EXPECT_EQ("2A01", ShownCode(pView->GetHomePane(1, 1)));
    EXPECT_EQ(HOME_SHANGHAI_INDEX_KIND, pView->GetHomePane(0, 1)->m_record.lValue);
    EXPECT_EQ(HOME_SHENZHEN_INDEX_KIND, pView->GetHomePane(1, 1)->m_record.lValue);

    // Security changes of the page reach no linked unit.
    EXPECT_EQ(0, pView->BroadcastStockChange('"', charttest::Stock(0x1100, "600000"), 1));
}

// An answer before the first timer goes to the panes and starts nothing;
// the first timer sends one batch; the first complete answer after it
// starts the refill timer once, and the refill reopens the linked table
// only for a changed code.
TEST_F(HomePage, TheFirstAnswerAfterTheRequestsStartsTheRefillOnce)
{
    CFLHomeView* pView = OpenPage();
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->IsTimerWaiting(pView->GetFirstTimerId()));
    EXPECT_EQ(HOME_STATE_NEW, pView->GetStartState());
    CTableBaseWnd* pBlocks = pView->GetHomePane(0, 0)->GetTableBaseWnd();
    ASSERT_NE(nullptr, pBlocks);

    const int nBefore = pBlocks->m_nAnswers;
    Deliver(pView, QuoteAnswer(AdvanceRequestIndex(0)));
    EXPECT_EQ(nBefore + 1, pBlocks->m_nAnswers) << "the panes got the answer";
    EXPECT_EQ(HOME_STATE_NEW, pView->GetStartState());
    EXPECT_FALSE(pView->IsTimerWaiting(pView->GetSecondTimerId())) << "no refill before the requests";

    // The first timer: the page asks, once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pView->GetStartState() == HOME_STATE_ASKED; },
                                       "the first timer", 5000));
    EXPECT_FALSE(pView->IsTimerWaiting(pView->GetFirstTimerId()));
    EXPECT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting() && !SentComposites().empty(); },
                                       "the page's batch sent", 5000));
    EXPECT_FALSE(pView->IsTimerWaiting(pView->GetSecondTimerId()));

    // A partial answer starts nothing; the first complete one does.
    {
        const std::string packet = QuoteAnswer(AdvanceRequestIndex(0));
        CommEventRecord event;
        memset(&event, 0, sizeof(event));
        event.lSize = sizeof(event);
        event.lValue = 2;
        event.pPacket = (BYTE*)packet.data();
        event.lReceived = (long)packet.size();
        EXPECT_EQ(-2, pView->DispatchData(0, (LPARAM)&event));
        EXPECT_EQ(HOME_STATE_ASKED, pView->GetStartState());
    }
    Deliver(pView, QuoteAnswer(AdvanceRequestIndex(0)));
    EXPECT_EQ(HOME_STATE_ANSWERED, pView->GetStartState());
    EXPECT_TRUE(pView->IsTimerWaiting(pView->GetSecondTimerId()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !pView->IsTimerWaiting(pView->GetSecondTimerId()); },
                                       "the refill timer", 5000));
    // Later answers start no second refill.
    Deliver(pView, QuoteAnswer(AdvanceRequestIndex(0)));
    EXPECT_EQ(HOME_STATE_ANSWERED, pView->GetStartState());
    EXPECT_FALSE(pView->IsTimerWaiting(pView->GetSecondTimerId()));
}

// The frame's page data refresh (its service 102, as after a reconnection
// its full refresh 2) asks every pane again: what the page asked for at its
// start, the two index pages' requests among it, comes again.
TEST_F(HomePage, TheFramesRefreshAsksEveryPaneAgain)
{
    CKqChildFrame* pFrame = NULL;
    CFLHomeView* pView = OpenPage(PAGE_TYPE_SPLIT, &pFrame);
    ASSERT_NE(nullptr, pView);
    pView->SendMessage(WM_TIMER, pView->GetFirstTimerId(), 0);
    ASSERT_EQ(HOME_STATE_ASKED, pView->GetStartState());
    ASSERT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting() && !SentComposites().empty(); },
                                       "the page's batch sent", 5000));
    const std::set<std::string> first = AskedParts();
    EXPECT_TRUE(AsksFor(first, 0x1100, "1A0001"));
    EXPECT_TRUE(AsksFor(first, 0x1200, "2A01"));

    for (int nService : {102, 2})
    {
        SentComposites().clear();
        pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + nService, 0);
        ASSERT_TRUE(testsupport::PumpUntil([] { return !IsRequestBatchWaiting() && !SentComposites().empty(); },
                                           "the refresh sent", 5000))
            << nService;
        const std::set<std::string> again = AskedParts();
        for (const std::string& part : first)
            EXPECT_EQ(1u, again.count(part)) << nService << ": type " << std::hex << *(const WORD*)part.data();
        EXPECT_TRUE(AsksFor(again, 0x1100, "1A0001")) << nService;
        EXPECT_TRUE(AsksFor(again, 0x1200, "2A01")) << nService;
    }
}
